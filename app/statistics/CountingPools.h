#pragma once

#include <QThreadPool>

#include "statistics/StatisticsModel.h"

namespace corvel {

/// The threads the statistics models count on: user-initiated counts, and one background thread
/// at the lowest priority for counting ahead. Outlives every model that counts on it.
class CountingPools {
public:
    CountingPools()
    {
        m_ahead.setMaxThreadCount(1);
        m_ahead.setThreadPriority(QThread::LowestPriority);
    }
    CountingPools(const CountingPools&) = delete;
    CountingPools& operator=(const CountingPools&) = delete;
    ~CountingPools()
    {
        m_ahead.waitForDone();
        m_counting.waitForDone();
    }

    StatisticsModel::Environment environment()
    {
        return StatisticsModel::Environment{&m_counting, &m_ahead, &StatisticsModel::continuousNow};
    }

private:
    QThreadPool m_counting;
    QThreadPool m_ahead;
};

} // namespace corvel
