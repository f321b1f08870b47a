/*
 * Carries a channel recombination from its measuring pass to its writing pass. Setup is called
 * once for each, and the ranges kept in between bring the measured limits across as offsets and
 * scales. SetBackground cuts its values to the input count, so it has to follow Setup.
 */
#include "imagetools/processing/ChannelCrossTalkAlg.h"

bool CChannelCrossTalkAlg::Setup(const CChannelCrossTalkManipulationMatrix& matrix, SCrossTalkChannels input,
                                 SCrossTalkChannels output, int32_t lineLength, int32_t inputStep,
                                 int32_t outputStep, bool measure, bool perChannelRanges,
                                 bool allowNegative) {
    m_matrix = matrix;
    m_input = input;
    m_output = output;
    m_lineLength = lineLength;
    m_inputStep = inputStep;
    m_outputStep = outputStep;
    m_measure = measure;
    m_allowNegative = allowNegative;
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    m_valid = input.count >= 0 && output.count >= 0 && input.count <= kMaxInputChannels &&
              columns >= input.count && rows >= output.count;
    if (!m_valid)
        return false;
    const size_t wanted = perChannelRanges ? size_t(std::max(output.count, 1)) : 1;
    // A writing set-up that wants a different number of ranges than is stored also resets them,
    // which leaves offset 0 and scale 1.
    const bool reset = measure || m_ranges.size() != wanted;
    m_ranges.resize(wanted);
    const int32_t top = int32_t(std::min<uint32_t>(GetMaxValue(), INT32_MAX));
    for (SCrossTalkRange& range : m_ranges) {
        if (reset) {
            range = {top, 0, 1.0, 0};
        } else {
            // With 8 bits and measured limits 10 and 110, the offset is -10 and the scale 2.55, so
            // a sum of 60 becomes 127. Equal limits give scale 0 instead of a division by zero.
            range.offset = -range.minimum;
            range.scale =
                range.maximum == range.minimum ? 0.0 : double(top) / (double(range.maximum) - range.minimum);
        }
    }
    return true;
}

void CChannelCrossTalkAlg::SetBackground(const CLMatrix<double>& background) {
    m_background.assign(size_t(std::min(m_input.count, background.GetRows() * background.GetColumns())), 0);
    // Runs down the columns: with two rows, j = 2 is row 0 of column 1. Fractions are cut off.
    for (size_t j = 0; j < m_background.size(); ++j)
        m_background[j] = int64_t(
            background(int32_t(j % size_t(background.GetRows())), int32_t(j / size_t(background.GetRows()))));
}
