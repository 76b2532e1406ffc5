#pragma once

#include <QDialog>
#include <QPixmap>

class QFrame;
class QVariantAnimation;

namespace zv {

// A modal dialog drawn inside the window, as a card over the dimmed app: centred,
// or as a sheet rising from the bottom edge. A click beside the card, or Escape,
// closes it with no answer (Rejected); subclasses close it with their own codes.
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    enum class Placement { Centre, BottomSheet };

    OverlayDialog(Placement placement, QWidget* parent);

    // The card that holds the content; subclasses give it a layout.
    QFrame* card() const { return m_card; }
    QRect cardGeometry() const;

    // Opens it over the parent's window and returns at once.
    void openOver();
    // The same, waiting for the answer, for callers that must answer at once.
    int execOver();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();
    void prepare();

    Placement m_placement;
    QFrame* m_card;
    QPixmap m_backdrop;
    QVariantAnimation* m_rise = nullptr;
};

} // namespace zv
