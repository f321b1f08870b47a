#pragma once
// What every analyser application tells the application manager while it runs: the reset button is
// wanted, nothing is being processed, and no viewer, viewer mode or hardware control belongs to it.

class CApp_ApplicationManager;
class CLSubject;

void PublishAnalyserStatus(const CApp_ApplicationManager* manager, CLSubject& target);
