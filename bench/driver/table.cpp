#include "table.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <utility>

namespace zv::bench {

namespace {

// One metric of one program as median and range, to one decimal: a median of 812.34 between 790
// and 850.06 reads "812.3 (790.0–850.1)".
QString cell(const QJsonObject& metrics, const QString& key)
{
    const QJsonObject m = metrics.value(key).toObject();
    // A missing key gives an empty object, which is how a part that was not run, or a program that
    // has no such metric, ends up as a dash.
    if (m.isEmpty())
        return QStringLiteral("–");
    return QStringLiteral("%1 (%2–%3)")
        .arg(m.value(QStringLiteral("median")).toDouble(), 0, 'f', 1)
        .arg(m.value(QStringLiteral("min")).toDouble(), 0, 'f', 1)
        .arg(m.value(QStringLiteral("max")).toDouble(), 0, 'f', 1);
}

// The app's median divided by another program's, so below 1 the app used less: 900 against 600
// gives "1.50". For frames per second, more is better and the reading turns round.
QString ratio(const QJsonObject& metrics, const QString& metric, const QString& other)
{
    const double app = metrics.value(metric + QStringLiteral("|app"))
                           .toObject()
                           .value(QStringLiteral("median"))
                           .toDouble();
    const double base =
        metrics.value(metric + u'|' + other).toObject().value(QStringLiteral("median")).toDouble();
    // A base that is missing reads as 0, and this check also keeps the division from being by
    // zero.
    return base > 0 ? QString::number(app / base, 'f', 2) : QStringLiteral("–");
}

void printPrograms(const QJsonObject& metrics)
{
    std::printf(
        "| What | App | Floor | Floor loading first | Floor in software | Floor in software, "
        "100 ms pause | Chromium --app | App ÷ floor | App ÷ floor in software | App ÷ "
        "floor in software, pause | App ÷ Chromium |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("window_ms_first"), QStringLiteral("Launch to window, first start (ms)")},
        {QStringLiteral("window_ms_warm"), QStringLiteral("Launch to window, warm (ms)")},
        {QStringLiteral("loaded_ms_first"), QStringLiteral("Launch to loaded, first start (ms)")},
        {QStringLiteral("loaded_ms_warm"), QStringLiteral("Launch to loaded, warm (ms)")},
        {QStringLiteral("screen_ms_first"),
         QStringLiteral("Launch to the page on the display, first start (ms)")},
        {QStringLiteral("screen_ms_warm"),
         QStringLiteral("Launch to the page on the display, warm (ms)")},
        {QStringLiteral("shown_ms_first"),
         QStringLiteral("Launch to the loaded page painted, the program's mark, first start (ms)")},
        {QStringLiteral("shown_ms_warm"),
         QStringLiteral("Launch to the loaded page painted, the program's mark, warm (ms)")},
        {QStringLiteral("pss_mb_one_page"), QStringLiteral("Memory, one page (MB PSS)")},
        {QStringLiteral("pss_mb_one_tab"), QStringLiteral("Memory, one tab (MB PSS)")},
        {QStringLiteral("pss_mb_four_tabs"), QStringLiteral("Memory, four tabs (MB PSS)")},
        {QStringLiteral("pss_mb_each_further_tab"),
         QStringLiteral("Memory, each further tab (MB PSS)")},
        {QStringLiteral("idle_cpu_percent_home"),
         QStringLiteral("Idle CPU, home page (% of a core)")},
        {QStringLiteral("idle_cpu_percent_page"),
         QStringLiteral("Idle CPU, static page (% of a core)")},
        {QStringLiteral("animation_fps"),
         QStringLiteral("Animated page, frames on the display per second")},
        {QStringLiteral("animation_cpu_percent"),
         QStringLiteral("Animated page, CPU meanwhile (% of a core)")},
    };
    for (const auto& [key, label] : rows)
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(label),
                    qPrintable(cell(metrics, key + QStringLiteral("|app"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor-load-first"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor-software"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor-software-pause"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|chromium"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("floor"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("floor-software"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("floor-software-pause"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("chromium"))));
}

// This table compares the app with itself, one tab against twenty, so it cannot use the program
// columns above.
void printRestored(const QJsonObject& metrics)
{
    std::printf("\n| Restored session (the app) | 1 tab | 20 tabs | 20 ÷ 1 |\n|---|---|---|---|\n");
    const QList<std::pair<QString, QString>> restoredRows{
        {QStringLiteral("restored_loaded_ms"),
         QStringLiteral("Launch to the shown tab's page loaded (ms)")},
        {QStringLiteral("restored_screen_ms"),
         QStringLiteral("Launch to the shown tab's page on the display (ms)")},
        {QStringLiteral("restored_shown_ms"),
         QStringLiteral("Launch to the shown tab's page painted, the app's mark (ms)")},
        {QStringLiteral("restored_pss_mb"), QStringLiteral("Memory 3 s after (MB PSS)")},
        {QStringLiteral("restored_pages_loaded"), QStringLiteral("Pages loaded by then")},
    };
    // The tab count is part of the key, before the bar: "restored_pss_mb" becomes
    // "restored_pss_mb_1|app" and "restored_pss_mb_20|app". These counts must stay the ones the
    // restored runs use.
    for (const auto& [key, label] : restoredRows) {
        const QString one = key + QStringLiteral("_1|app");
        const QString twenty = key + QStringLiteral("_20|app");
        const double base =
            metrics.value(one).toObject().value(QStringLiteral("median")).toDouble();
        const double many =
            metrics.value(twenty).toObject().value(QStringLiteral("median")).toDouble();
        // Twenty tabs over one: 1200 ms against 1000 ms gives "1.20", so a value near 1 means the
        // further tabs cost little.
        std::printf(
            "| %s | %s | %s | %s |\n", qPrintable(label), qPrintable(cell(metrics, one)),
            qPrintable(cell(metrics, twenty)),
            qPrintable(base > 0 ? QString::number(many / base, 'f', 2) : QStringLiteral("–")));
    }
}

// Where the start's time goes: each program's marks, warm starts, in ms from
// launch, beside the loaded page and the display.
void printMarks(const QJsonObject& metrics)
{
    const QStringList programs{QStringLiteral("app"), QStringLiteral("floor-software"),
                               QStringLiteral("floor-software-pause")};
    std::printf("\n| Warm start, ms from launch | App | Floor in software | Floor in software, "
                "100 ms pause |\n|---|---|---|---|\n");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("mark_ms_warm_main"), QStringLiteral("main() entered")},
        {QStringLiteral("mark_ms_warm_window"), QStringLiteral("The window's first frame")},
        {QStringLiteral("mark_ms_warm_page-ready"),
         QStringLiteral("The start page's page made (the app, in its pause)")},
        {QStringLiteral("mark_ms_warm_renderer"), QStringLiteral("Its renderer up")},
        {QStringLiteral("mark_ms_warm_tab"),
         QStringLiteral("The start page's tab opened, load asked")},
        {QStringLiteral("mark_ms_warm_load-asked"), QStringLiteral("Load asked (the floor)")},
        {QStringLiteral("mark_ms_warm_load-began"), QStringLiteral("The engine's load began")},
        {QStringLiteral("mark_ms_warm_load-ended"), QStringLiteral("The engine's load ended")},
        {QStringLiteral("loaded_ms_warm"), QStringLiteral("The page's load event (server)")},
        {QStringLiteral("shown_ms_warm"), QStringLiteral("The loaded page painted (mark)")},
        {QStringLiteral("screen_ms_warm"), QStringLiteral("The page on the display")},
    };
    for (const auto& [key, label] : rows) {
        std::printf("| %s |", qPrintable(label));
        for (const QString& program : programs)
            std::printf(" %s |", qPrintable(cell(metrics, key + u'|' + program)));
        std::printf("\n");
    }
}

// The tools' own names and values, as they print them.
void printTools(const QJsonObject& out)
{
    std::printf("\n| Tabs and history | App |\n|---|---|\n");
    // A group that is absent reads as an empty object and adds no rows, leaving the table's header
    // alone.
    for (const QString& group : {QStringLiteral("tabs"), QStringLiteral("history")}) {
        const QJsonObject values = out.value(group).toObject();
        // The rows come in the order of their keys, and a value that is not a number would print
        // as 0.00.
        for (auto it = values.begin(); it != values.end(); ++it)
            std::printf("| %s | %.2f |\n", qPrintable(it.key()), it.value().toDouble());
    }
}

} // namespace

void printTable(const QJsonObject& out)
{
    const QJsonObject metrics = out.value(QStringLiteral("metrics")).toObject();
    std::printf("Measured %s on %s, %d runs each; median (min–max).\n\n",
                qPrintable(out.value(QStringLiteral("date")).toString()),
                qPrintable(out.value(QStringLiteral("machine")).toString()),
                out.value(QStringLiteral("runs")).toInt());
    printPrograms(metrics);
    printMarks(metrics);
    printRestored(metrics);
    printTools(out);
}

} // namespace zv::bench
