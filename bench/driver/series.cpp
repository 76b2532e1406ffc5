/*
 * Reduces the values gathered over the runs to a median, a minimum and a maximum, and turns the
 * whole result map into JSON under the same "metric|program" keys.
 */
#include "series.h"

#include <QJsonArray>

#include <algorithm>

namespace zv::bench {

double Series::median() const
{
    if (values.isEmpty())
        return 0;
    // Sorted in a copy, so the values themselves stay in the order of the runs.
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
}

double Series::min() const
{
    // The end iterator of an empty list must not be dereferenced, hence the check.
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Series::max() const
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

QJsonObject metricsJson(const Results& results, bool withValues)
{
    QJsonObject metrics;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const Series& series = it.value();
        QJsonObject metric{{QStringLiteral("median"), series.median()},
                           {QStringLiteral("min"), series.min()},
                           {QStringLiteral("max"), series.max()}};
        if (withValues) {
            QJsonArray values;
            for (const double value : series.values)
                values.append(value);
            metric.insert(QStringLiteral("values"), values);
        }
        metrics.insert(it.key(), metric);
    }
    return metrics;
}

} // namespace zv::bench
