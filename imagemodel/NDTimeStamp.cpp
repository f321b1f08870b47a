#include "imagemodel/NDTimeStamp.h"

#include <chrono>
#include <cmath>
#include <cwchar>

namespace {

constexpr int64_t kDaySeconds = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = unsigned(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(int64_t(yoe) + era * 400 + (month <= 2));
}

const int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

// The OLE date keeps the time of day as a positive fraction also before its epoch (-1.25 is
// 29 December 1899, 06:00), so whole seconds are taken from day and fraction apart.
int64_t SecondsFromOleDate(double days) {
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    return int64_t(whole) * kDaySeconds + std::llround(fraction * double(kDaySeconds));
}

double OleDateFromSeconds(int64_t seconds) {
    int64_t day = seconds / kDaySeconds;
    int64_t rest = seconds % kDaySeconds;
    if (rest < 0) {
        --day;
        rest += kDaySeconds;
    }
    const double fraction = double(rest) / double(kDaySeconds);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

bool CNDTimeStamp::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    m_valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
              day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
              second >= 0 && second < 60;
    if (m_valid) {
        const int64_t seconds =
            (DaysFromCivil(year, unsigned(month), unsigned(day)) - kOleEpochDays) * kDaySeconds +
            hour * 3600 + minute * 60 + second;
        m_days = OleDateFromSeconds(seconds);
    }
    return m_valid;
}

bool CNDTimeStamp::SetFromSystemTime(const SYSTEMTIME& time) {
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    m_milliseconds = time.wMilliseconds;
    Normalize();
    return true;
}

void CNDTimeStamp::Normalize() {
    if (m_valid)
        return;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const int64_t unixSeconds = now.time_since_epoch().count();
    m_days = OleDateFromSeconds(unixSeconds - kOleEpochDays * kDaySeconds);
    m_valid = true;
    m_milliseconds = 0;
}

bool CNDTimeStamp::GetAsSystemTime(SYSTEMTIME& time) const {
    if (!m_valid)
        return false;
    const int64_t seconds = SecondsFromOleDate(m_days);
    int64_t day = seconds / kDaySeconds;
    int64_t rest = seconds % kDaySeconds;
    if (rest < 0) {
        --day;
        rest += kDaySeconds;
    }
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    CivilFromDays(day + kOleEpochDays, year, month, dayOfMonth);
    if (year < 100 || year > 9999)
        return false;
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(dayOfMonth);
    time.wDayOfWeek = WORD(((day + kOleEpochDays) % 7 + 11) % 7); // 1970-01-01 was a Thursday
    time.wHour = WORD(rest / 3600);
    time.wMinute = WORD(rest / 60 % 60);
    time.wSecond = WORD(rest % 60);
    time.wMilliseconds = m_milliseconds;
    return true;
}

CString CNDTimeStamp::Format() {
    Normalize();
    SYSTEMTIME time{};
    GetAsSystemTime(time);
    CString text;
    text.Format(L"%4u:%02u:%02u,%02u:%02u:%02u:%02u", unsigned(time.wYear), unsigned(time.wMonth),
                unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond),
                unsigned(time.wMilliseconds));
    return text;
}

CString CNDTimeStamp::FormatShort() {
    Normalize();
    SYSTEMTIME time{};
    GetAsSystemTime(time);
    CString text;
    text.Format(L"%4u:%02u:%02u %02u:%02u:%02u", unsigned(time.wYear), unsigned(time.wMonth),
                unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond));
    return text;
}

bool CNDTimeStamp::Parse(const CString& text) {
    if (text.IsEmpty())
        return false;
    unsigned short fields[7] = {};
    std::swscanf(text.GetString(), L"%hu:%hu:%hu,%hu:%hu:%hu:%hu", &fields[0], &fields[1], &fields[2],
                 &fields[3], &fields[4], &fields[5], &fields[6]);
    SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    m_milliseconds = fields[6];
    Normalize();
    return true;
}

bool CNDTimeStamp::Write(CIODataBlockGenerator& generator) {
    std::u16string units = Format().ToUtf16();
    if (units.size() > size_t(kTextCapacity))
        units.clear();
    units.resize(size_t(kTextCapacity), u'\0');
    for (const char16_t unit : units)
        if (!generator.WriteValue(uint16_t(unit)))
            return false;
    return true;
}

bool CNDTimeStamp::Read(CIODataBlockGenerator& generator) {
    CString text;
    if (!generator.ReadUtf16(text, kTextCapacity))
        return false;
    Parse(text);
    return true;
}

bool CNDTimeStamp::GetAsTime(CLTime& time) const {
    SYSTEMTIME system{};
    if (!GetAsSystemTime(system))
        return false;
    time = CLTime(system);
    return true;
}

bool CNDTimeStamp::GetSecondsSince(const CNDTimeStamp& other, double& seconds) const {
    const double difference = double(SecondsFromOleDate(m_days) - SecondsFromOleDate(other.m_days));
    seconds = difference + (double(m_milliseconds) - double(other.m_milliseconds)) * 0.001;
    return true;
}
