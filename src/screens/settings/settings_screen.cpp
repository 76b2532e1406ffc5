#include "screens/settings/settings_screen.h"

#include "config/app_identity.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"

#include "models/theme_model.h"
#include "screens/settings/accent_palette.h"
#include "screens/settings/admin_section.h"
#include "screens/settings/permissions_section.h"
#include "screens/settings/start_page_picker.h"
#include "services/settings_service.h"
#include "utils/guarded.h"
#include "utils/log.h"
#include "utils/theme.h"
#include "views/controls/busy_indicator.h"
#include "views/controls/icon_button.h"
#include "views/controls/icon_view.h"
#include "views/controls/list_row.h"
#include "views/controls/message_bar.h"
#include "views/controls/outlined_button.h"
#include "views/controls/section_header.h"
#include "views/controls/text_button.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zv {

namespace {

// Black at alpha 0xDD, 221 of 255, so a little of the accent colour behind it shows through. The
// title label's style sheet spells the same colour as #DD000000.
const QColor onAccent = QColor::fromRgba(0xDD000000);

// The version row's square in the accent colour, with a building in it.
class AccentSquare final : public QWidget {
public:
    // The colour is fixed for the square's lifetime: there is no setter, so a later accent change
    // needs a new square.
    AccentSquare(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        // The 24-pixel icon starts at 12, which leaves 12 on each side of the fixed 48-pixel
        // square. Change the size, the offset and the icon together or it goes off centre.
        paintIcon(painter, QRectF(12, 12, 24, 24), Icon::Building, QColor::fromRgba(0x8A000000));
    }

private:
    QColor m_color;
};

} // namespace

SettingsScreen::SettingsScreen(ThemeModel& theme, ServiceFlags& flags, MessageBar& messages,
                               BrowsingData* browsingData, SettingsReader reader,
                               PermissionStore* permissions, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_flags(flags)
    , m_messages(messages)
    , m_browsingData(browsingData)
    , m_reader(std::move(reader))
    , m_permissions(permissions)
    , m_pages(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("settingsScreen"));
    setAutoFillBackground(true);

    m_loading = new QWidget(this);
    auto* spinner = new BusyIndicator(m_loading);
    auto* centre = new QVBoxLayout(m_loading);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);

    // A way out when the settings cannot be read.
    m_failed = new QWidget(this);
    m_failed->setObjectName(QStringLiteral("settingsFailed"));
    auto* reason = new QLabel(QStringLiteral("Sozlamalarni o'qib bo'lmadi."), m_failed);
    reason->setStyleSheet(QStringLiteral("font-size: 16px;"));
    auto* back = new OutlinedButton(QStringLiteral("Orqaga"), Icon::Back, m_failed);
    back->setObjectName(QStringLiteral("settingsFailedBack"));
    connect(back, &OutlinedButton::clicked, this, &SettingsScreen::leave);
    auto* failedColumn = new QVBoxLayout(m_failed);
    failedColumn->addStretch();
    failedColumn->addWidget(reason, 0, Qt::AlignHCenter);
    failedColumn->addSpacing(16);
    failedColumn->addWidget(back, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    m_pages->addWidget(m_failed);

    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &SettingsScreen::leave);
    connect(&m_theme, &ThemeModel::changed, this, &SettingsScreen::refresh);
    connect(&m_flags, &ServiceFlags::changed, this, &SettingsScreen::refresh);

    // The page shows at once; what it shows arrives after.
    QTimer::singleShot(0, this, [this] {
        _loadSettings();
        _loadAdminState();
        _loadTestMode();
    });
}

// The name is looked up in both service lists whatever the mode, so a test service chosen earlier
// keeps its name after test mode is switched off. An id that no entry carries, an empty one
// included, falls through to "Bosh sahifa".
QString SettingsScreen::startPageName(const QString& startPage)
{
    // Two ids that earlier records may hold for services the catalog knows.
    static const QHash<QString, QString> aliases{
        {QStringLiteral("hamkor_baza"), QStringLiteral("hamkor")},
        {QStringLiteral("fazo_sahna"), QStringLiteral("fazo")}};
    // An id without an alias stands for itself: "hamkor_baza" is looked up as "hamkor", while
    // "fazo" stays "fazo".
    const QString id = aliases.value(startPage, startPage);
    // The order decides between entries that share an id: production services win over test
    // services, and the administrator service comes last.
    QList<ServiceEntry> catalog = productionServices() + testServices();
    catalog << adminService();
    for (const ServiceEntry& entry : std::as_const(catalog)) {
        if (entry.id == id)
            return entry.name;
    }
    return QStringLiteral("Bosh sahifa");
}

// Runs once per page, from the constructor's timer. It must not be called again as it stands,
// since buildPage() would add a second page to the stack.
void SettingsScreen::_loadSettings()
{
    try {
        // If load() throws, the assignment never happens and m_settings stays empty. That empty
        // state is what makes refresh(), the picker and the save return early.
        m_settings = m_reader.load();
    } catch (const std::exception& error) {
        qCWarning(lcApp).noquote() << QStringLiteral("SettingsScreen._loadSettings xatolik: ")
                                          + QString::fromUtf8(error.what());
        m_pages->setCurrentWidget(m_failed);
        return;
    }
    // Set before buildPage(), which hands this colour to the version row's square. The square
    // keeps it while the title bar follows later accent changes.
    m_openedAccent = ThemeModel::colorFromHex(m_settings->themeColorHex);
    buildPage();
    // The values are filled in before the page becomes current, so the user does not see blank
    // rows or a banner that should be hidden.
    refresh();
    m_pages->setCurrentWidget(m_content);
}

// If the reader throws, the two lines after it are skipped and the shared flag keeps the value it
// had.
void SettingsScreen::_loadAdminState()
{
    guarded("SettingsScreen", "_loadAdminState", [this] {
        m_flags.setAdminUnlocked(m_reader.isAdminUnlocked());
        refresh();
    });
}

void SettingsScreen::_loadTestMode()
{
    guarded("SettingsScreen", "_loadTestMode", [this] {
        m_flags.setTestMode(m_reader.isTestMode());
        refresh();
    });
}

// The bar is created under the screen and moved into m_content by buildPage().
QWidget* SettingsScreen::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("settingsTitleBar"));
    // refresh() colours the bar through the Window role of its palette, and a plain child widget
    // paints that role only when it fills its own background.
    bar->setAutoFillBackground(true);
    bar->setFixedHeight(56);
    auto* back = new IconButton(Icon::Back, 24, onAccent, bar);
    back->setObjectName(QStringLiteral("settingsBack"));
    back->setLabel(QStringLiteral("Orqaga"));
    back->setFixedSize(40, 40);
    connect(back, &IconButton::clicked, this, &SettingsScreen::leave);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; color: #DD000000;"));
    auto* save = makeTextButton(QStringLiteral("Saqlash"), onAccent, bar);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &SettingsScreen::_saveSettings);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back);
    row->addSpacing(8);
    // The stretch gives the title all spare width, which holds "Saqlash" against the right edge.
    row->addWidget(m_title, 1);
    row->addWidget(save);
    return bar;
}

// Built whatever the mode is; refresh() alone decides whether it is visible. Its button runs the
// same switch as the fifth version tap, so it closes the page as well.
QWidget* SettingsScreen::buildTestBanner()
{
    const QColor orange = status::orange;
    // Has no parent yet: buildPage() adds it to the list's column, and that layout gives it one.
    auto* banner = new QWidget;
    banner->setObjectName(QStringLiteral("testBanner"));
    banner->setAutoFillBackground(true);
    QPalette p = banner->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFFFFE0B2));
    banner->setPalette(p);
    auto* text = new QLabel(QStringLiteral("Test rejim yoqilgan"), banner);
    text->setStyleSheet(QStringLiteral("color: #FF9800; font-weight: 600;"));
    auto* off = makeTextButton(QStringLiteral("O'chirish"), {}, banner);
    off->setObjectName(QStringLiteral("testModeOffButton"));
    off->setAutoDefault(false);
    connect(off, &QPushButton::clicked, this, &SettingsScreen::toggleTestMode);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(new IconView(Icon::Flask, 20, orange, banner));
    row->addWidget(text, 1);
    row->addWidget(off);
    return banner;
}

QWidget* SettingsScreen::buildCacheRow()
{
    auto* row = new ListRow(QStringLiteral("Keshni tozalash"));
    row->setObjectName(QStringLiteral("cacheRow"));
    row->setLeadingIcon(Icon::Broom, status::orange);
    row->setSubtitle(QStringLiteral("Cache, cookies va localStorage ni o'chirish"));
    auto* clear = new QPushButton(makeIcon(Icon::Trash, status::red), QStringLiteral("Tozalash"));
    clear->setObjectName(QStringLiteral("clearCacheButton"));
    clear->setIconSize(QSize(18, 18));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FFEBEE; color: #F44336; border: none; border-radius: 18px;"
        " padding: 8px 16px; font-weight: 600; }"
        " QPushButton:hover { background: #FFCDD2; } QPushButton:focus { border: 2px solid "
        "#F44336; }"));
    // The click only opens a confirmation; nothing is removed until the user agrees there.
    connect(clear, &QPushButton::clicked, this, &SettingsScreen::_clearCache);
    row->setTrailing(clear);
    return row;
}

void SettingsScreen::buildPage()
{
    m_content = new QWidget(this);
    m_titleBar = buildTitleBar();
    m_titleBar->setParent(m_content);
    auto* scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("settingsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_banner = buildTestBanner();
    column->addWidget(m_banner);
    column->addWidget(new SectionHeader(QStringLiteral("Boshlang'ich sahifa"), list));
    m_startPageRow = new ListRow(QStringLiteral("Ilova ochilganda"), list);
    m_startPageRow->setObjectName(QStringLiteral("startPageRow"));
    m_startPageRow->setActionable(true);
    m_startPageRow->setTrailing(new IconView(Icon::ChevronRight, 24, QColor::fromRgba(0xFF9E9E9E)));
    connect(m_startPageRow, &ListRow::clicked, this, &SettingsScreen::showStartPagePicker);
    column->addWidget(m_startPageRow);
    column->addWidget(makeSectionDivider(list));

    column->addWidget(new SectionHeader(QStringLiteral("Rang"), list));
    m_palette = new AccentPalette(accentColors, list);
    connect(m_palette, &AccentPalette::colorChosen, this, [this](const QColor& color) {
        guarded("SettingsScreen", "setThemeColor",
                [&] { m_theme.setThemeColor(ThemeModel::hexFromColor(color)); });
    });
    column->addWidget(m_palette);
    column->addWidget(makeSectionDivider(list));

    column->addWidget(new SectionHeader(QStringLiteral("Mavzu"), list));
    auto* themeRow = new ListRow(QStringLiteral("Ko'rinish"), list);
    m_themeChoice = new QComboBox;
    m_themeChoice->setObjectName(QStringLiteral("themeChoice"));
    m_themeChoice->setAccessibleName(QStringLiteral("Ko'rinish"));
    m_themeChoice->setMinimumSize(140, 34);
    m_themeChoice->addItem(QStringLiteral("Yorug'"), QStringLiteral("light"));
    m_themeChoice->addItem(QStringLiteral("Qorong'i"), QStringLiteral("dark"));
    m_themeChoice->addItem(QStringLiteral("Tizim"), QStringLiteral("system"));
    connect(m_themeChoice, &QComboBox::activated, this, [this](int index) {
        const QString mode = m_themeChoice->itemData(index).toString();
        guarded("SettingsScreen", "setTheme", [&] { m_theme.setTheme(mode); });
    });
    themeRow->setTrailing(m_themeChoice);
    column->addWidget(themeRow);
    column->addWidget(makeSectionDivider(list));

    column->addWidget(new SectionHeader(QStringLiteral("Kesh va Ma'lumotlar"), list));
    column->addWidget(buildCacheRow());
    column->addWidget(makeSectionDivider(list));

    // A clearing above leaves these answers alone.
    if (m_permissions)
        column->addWidget(new PermissionsSection(*m_permissions, list));

    auto* admin = new AdminSection(m_flags, list);
    connect(admin, &AdminSection::unlockRequested, this, &SettingsScreen::_showAdminPasswordDialog);
    connect(admin, &AdminSection::lockRequested, this, &SettingsScreen::lockAdmin);
    connect(admin, &AdminSection::enterRequested, this,
            [this] { finish(SettingsResult::OpenAdmin); });
    column->addWidget(admin);

    column->addWidget(new SectionHeader(QStringLiteral("Ilova haqida"), list));
    m_versionRow = new ListRow(QStringLiteral("Zarvona"), list);
    m_versionRow->setObjectName(QStringLiteral("versionRow"));
    m_versionRow->setActionable(true);
    m_versionRow->setLeading(new AccentSquare(m_openedAccent, m_versionRow));
    connect(m_versionRow, &ListRow::clicked, this, &SettingsScreen::_onVersionTap);
    column->addWidget(m_versionRow);
    auto* developer = new ListRow(QStringLiteral("Ishlab chiquvchi"), list);
    developer->setSubtitle(QStringLiteral("Zarvona Team"));
    column->addWidget(developer);
    column->addSpacing(32);
    column->addStretch();
    scroll->setWidget(list);

    auto* page = new QVBoxLayout(m_content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_titleBar);
    page->addWidget(scroll, 1);
    m_pages->addWidget(m_content);
}

// Copies the present state of m_theme, m_flags and m_settings into the widgets. It only reads
// those sources, so it can run as often as they change.
void SettingsScreen::refresh()
{
    if (!m_content || !m_settings)
        return;
    m_title->setText(m_flags.isTestMode() ? QStringLiteral("Sozlamalar (TEST)")
                                          : QStringLiteral("Sozlamalar"));
    QPalette bar = m_titleBar->palette();
    bar.setColor(QPalette::Window, m_theme.themeColor());
    m_titleBar->setPalette(bar);
    m_banner->setVisible(m_flags.isTestMode());
    m_startPageRow->setSubtitle(startPageName(m_settings->startPage));
    m_palette->setSelectedText(m_theme.themeColorHex());
    // findData() gives -1 for a mode string that none of the three items holds, and the box then
    // shows no selection.
    m_themeChoice->setCurrentIndex(m_themeChoice->findData(m_theme.themeString()));
    m_versionRow->setSubtitle(QStringLiteral("Versiya ") + appIdentity().version
                              + (m_flags.isTestMode() ? QStringLiteral(" (TEST)") : QString()));
}

// The choices on offer depend on the mode, unlike the lookup in startPageName(). A start page
// outside the current list still shows its name in the row, but no option in the sheet is marked.
void SettingsScreen::showStartPagePicker()
{
    if (!m_settings)
        return;
    auto* picker =
        new StartPagePicker(startPageOptions(m_flags.isTestMode()), m_settings->startPage, this);
    // The sheet deletes itself once closed, so no pointer to it is kept here.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &StartPagePicker::picked, this, [this](const QString& id) {
        // Kept in the record only; "Saqlash" stores it.
        m_settings->startPage = id;
        refresh();
    });
    picker->openOver();
}

void SettingsScreen::_saveSettings()
{
    if (!m_settings)
        return;
    // The theme and accent colour the user sees are what the record keeps, so a
    // save never turns back a choice the model has already stored.
    BrowserSettings record = *m_settings;
    // For example, the record was read with "light" and the user then chose "dark": m_settings
    // still says "light", and this line makes the saved copy say "dark". m_settings itself is left
    // as it was.
    record.theme = m_theme.themeString();
    record.themeColorHex = m_theme.themeColorHex();
    // Becomes true only after save() has returned, so a save that throws shows no success message.
    // The page stays open either way.
    bool saved = false;
    guarded("SettingsScreen", "_saveSettings", [&] {
        SettingsService::save(record);
        saved = true;
    });
    if (saved)
        m_messages.showMessage(QStringLiteral("Sozlamalar saqlandi"));
}

// Nothing is saved on the way out: a start page picked without "Saqlash" is lost, while theme and
// accent choices already went to the model.
void SettingsScreen::leave()
{
    finish(SettingsResult::None);
}

void SettingsScreen::finish(SettingsResult result)
{
    // The page ends once, whatever asks for it next.
    if (m_finished)
        return;
    // Set before the signal goes out, so a slot that leads back into finish() finds the page
    // already ended.
    m_finished = true;
    emit finished(result);
}

} // namespace zv
