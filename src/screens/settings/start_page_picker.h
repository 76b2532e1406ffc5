#pragma once

#include "views/controls/overlay_dialog.h"

#include <QList>
#include <QString>

namespace zv {

// One start page on offer: the home page, or a service of the current list.
struct StartPageOption {
    QString id;
    QString name;

    friend bool operator==(const StartPageOption&, const StartPageOption&) = default;
};

// "Bosh sahifa", then each service of the current list, in order.
QList<StartPageOption> startPageOptions(bool isTestMode);

// The sheet that rises from the bottom of the window to choose the start page.
// The option with the current id is marked (blue icon, check mark); picking one
// reports its id and closes the sheet, and a click beside it changes nothing.
class StartPagePicker : public OverlayDialog {
    Q_OBJECT
public:
    StartPagePicker(const QList<StartPageOption>& options, const QString& currentId,
                    QWidget* parent);

signals:
    void picked(const QString& id);

private:
    QWidget* _buildStartPageOption(const StartPageOption& option, bool marked);
};

} // namespace zv
