#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace zv::bench {

// The values of one metric for one program, one a run.
struct Series {
    QList<double> values;
    void add(double value) { values.append(value); }
    double median() const;
    double min() const;
    double max() const;
};

// "metric|program" -> values.
using Results = QMap<QString, Series>;

// Each metric's median, min and max, and its values when asked.
QJsonObject metricsJson(const Results& results, bool withValues);

} // namespace zv::bench
