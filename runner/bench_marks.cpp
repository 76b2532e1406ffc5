#include "bench_marks.h"

#include "platform/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace zv::runner {

namespace {

bool marksWanted()
{
    return qEnvironmentVariableIsSet("ZV_BENCH_MARKS");
}

void writeMark(const char* what)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "zv-bench %s %lld\n", what,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

// The engine draws a page into a surface widget that is the view's only child.
// The mark follows the frame the paint belongs to, once the window has shown it.
class SurfacePaints final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_pending && watched->isWidgetType()
            && qobject_cast<QWebEngineView*>(static_cast<QWidget*>(watched)->parentWidget())) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                writeMark("surface");
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_pending = false;
};

} // namespace

void markFirstFullScreenFrame(QWidget& window)
{
    if (!marksWanted())
        return;
    afterFirstFrame(window, true, [] { writeMark("window"); });
}

void mark(const char* what)
{
    if (marksWanted())
        writeMark(what);
}

void markEngineSurfacePaints()
{
    if (marksWanted())
        qApp->installEventFilter(new SurfacePaints(qApp));
}

} // namespace zv::runner
