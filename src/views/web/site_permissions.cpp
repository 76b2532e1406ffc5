#include "views/web/site_permissions.h"

#include "platform/web_profile.h"
#include "services/permission_store.h"
#include "utils/log.h"
#include "utils/navigation.h"

#include <QWebEngineProfile>

#include <algorithm>

namespace zv {

namespace {

constexpr bool screenPickerAsks = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using Kind = QWebEnginePermission::PermissionType;

QUrl originOf(const SitePermissions::EngineRequest& asked)
{
    return asked.origin();
}

int numberOf(const SitePermissions::EngineRequest& asked)
{
    return int(asked.permissionType());
}

std::optional<PermissionAsk> askOf(int number)
{
    switch (Kind(number)) {
    case Kind::Notifications:
        return PermissionAsk::Notifications;
    case Kind::MediaVideoCapture:
        return PermissionAsk::Camera;
    case Kind::MediaAudioCapture:
        return PermissionAsk::Microphone;
    case Kind::MediaAudioVideoCapture:
        return PermissionAsk::CameraAndMicrophone;
    case Kind::Geolocation:
        return PermissionAsk::Location;
    case Kind::DesktopVideoCapture:
    case Kind::DesktopAudioVideoCapture:
        return PermissionAsk::ScreenShare;
    case Kind::Unsupported:
    case Kind::MouseLock:
    case Kind::ClipboardReadWrite:
    case Kind::LocalFontsAccess:
        break;
    }
    return std::nullopt;
}

// Answered by the engine's media queue of the page, front first.
bool isCapture(int number)
{
    switch (Kind(number)) {
    case Kind::MediaAudioCapture:
    case Kind::MediaVideoCapture:
    case Kind::MediaAudioVideoCapture:
    case Kind::DesktopVideoCapture:
    case Kind::DesktopAudioVideoCapture:
        return true;
    case Kind::Unsupported:
    case Kind::Notifications:
    case Kind::Geolocation:
    case Kind::MouseLock:
    case Kind::ClipboardReadWrite:
    case Kind::LocalFontsAccess:
        break;
    }
    return false;
}

// Kept by the engine once per profile and origin.
bool isProfileWide(int number)
{
    return QWebEnginePermission::isPersistent(Kind(number));
}

// Gives the engine an answer to the request; none takes back what it holds.
void tell(const SitePermissions::EngineRequest& asked, std::optional<bool> granted)
{
    if (!granted)
        asked.reset();
    else if (*granted)
        asked.grant();
    else
        asked.deny();
}

void tell(QWebEnginePage&, const SitePermissions::EngineRequest& asked, std::optional<bool> granted)
{
    tell(asked, granted);
}
#else
using Feature = QWebEnginePage::Feature;

QUrl originOf(const SitePermissions::EngineRequest& asked)
{
    return asked.origin;
}

int numberOf(const SitePermissions::EngineRequest& asked)
{
    return int(asked.feature);
}

std::optional<PermissionAsk> askOf(int number)
{
    switch (Feature(number)) {
    case QWebEnginePage::Notifications:
        return PermissionAsk::Notifications;
    case QWebEnginePage::MediaVideoCapture:
        return PermissionAsk::Camera;
    case QWebEnginePage::MediaAudioCapture:
        return PermissionAsk::Microphone;
    case QWebEnginePage::MediaAudioVideoCapture:
        return PermissionAsk::CameraAndMicrophone;
    case QWebEnginePage::Geolocation:
        return PermissionAsk::Location;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return PermissionAsk::ScreenShare;
    case QWebEnginePage::MouseLock:
        break;
    }
    return std::nullopt;
}

// Answered by the engine's media queue of the page, front first.
bool isCapture(int number)
{
    switch (Feature(number)) {
    case QWebEnginePage::MediaAudioCapture:
    case QWebEnginePage::MediaVideoCapture:
    case QWebEnginePage::MediaAudioVideoCapture:
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return true;
    case QWebEnginePage::Notifications:
    case QWebEnginePage::Geolocation:
    case QWebEnginePage::MouseLock:
        break;
    }
    return false;
}

// Kept by the engine once per profile and origin.
bool isProfileWide(int number)
{
    return Feature(number) == QWebEnginePage::Notifications
           || Feature(number) == QWebEnginePage::Geolocation;
}

// Gives the engine an answer to the request; none takes back what it holds.
void tell(QWebEnginePage& page, const SitePermissions::EngineRequest& asked,
          std::optional<bool> granted)
{
    page.setFeaturePermission(asked.origin, asked.feature,
                              !granted   ? QWebEnginePage::PermissionUnknown
                              : *granted ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
}
#endif

QUrl originOf(const QString& host)
{
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(host);
    return origin;
}

// The page's main-frame origin, a platform one: the only one that may ask.
bool isOwnOrigin(const QUrl& page, const QUrl& origin)
{
    return origin.scheme() == QLatin1String("https") && origin.host() == page.host()
           && origin.port(443) == page.port(443) && !origin.host().isEmpty()
           && isAllowedDomain(origin.toString(QUrl::FullyEncoded));
}

void logRefusal(const SitePermissions::EngineRequest& asked)
{
    qCDebug(lcWeb).noquote() << QStringLiteral("Permission refused: %1 - %2")
                                    .arg(numberOf(asked))
                                    .arg(pageText(originOf(asked).toString()));
}

} // namespace

SitePermissions::SitePermissions(PermissionStore& store, WebProfile& profile, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &PermissionStore::forgotten, this,
            [this](const QString& host, SiteFeature feature) { forgotten(host, feature); });
    // The old profile goes once its pages have: the new one is told first.
    connect(&profile, &WebProfile::profileReplaced, this, &SitePermissions::profileMade);
}

SitePermissions::~SitePermissions() = default;

void SitePermissions::profileMade(QWebEngineProfile* profile)
{
    m_profile = profile;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    m_captureGrants.clear();
#else
    m_keeper.reset();
    if (profile)
        // A page that never loads: its engine side is the profile's, and no renderer.
        m_keeper = std::make_unique<QWebEnginePage>(profile);
#endif
    if (!profile)
        return;
    // Only notifications and the location: the engine answers
    // Notification.permission and navigator.permissions from what it holds.
    // A capture answer it takes only for the request in front of it.
    for (const RememberedAnswer& answer : m_store.answers())
        tellProfile(answer.host, answer.feature, answer.granted);
}

void SitePermissions::tellProfile(const QString& host, SiteFeature feature,
                                  std::optional<bool> granted)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!m_profile)
        return;
    if (feature == SiteFeature::Notifications || feature == SiteFeature::Location) {
        tell(m_profile->queryPermission(originOf(host), feature == SiteFeature::Notifications
                                                            ? Kind::Notifications
                                                            : Kind::Geolocation),
             granted);
        return;
    }
    // A capture grant is taken back through the request it answered.
    if (granted)
        return;
    const auto ofFeature = [&](const QWebEnginePermission& grant) {
        if (grant.origin().host() != host)
            return false;
        const std::optional<PermissionAsk> ask = askOf(int(grant.permissionType()));
        return ask && featuresOf(*ask).contains(feature);
    };
    const QList<QWebEnginePermission> grants = m_captureGrants;
    m_captureGrants.removeIf(ofFeature);
    for (const QWebEnginePermission& grant : grants)
        if (ofFeature(grant))
            grant.reset();
#else
    // Camera and microphone grants stay in the engine's profile: Qt WebEngine
    // 6.4 takes back only these two (docs/security.md).
    if (!m_keeper)
        return;
    if (feature == SiteFeature::Notifications)
        tell(*m_keeper, {originOf(host), QWebEnginePage::Notifications}, granted);
    else if (feature == SiteFeature::Location)
        tell(*m_keeper, {originOf(host), QWebEnginePage::Geolocation}, granted);
#endif
}

void SitePermissions::pageMade(QWebEnginePage& page)
{
    if (m_profile != page.profile())
        profileMade(page.profile());
    m_pages.try_emplace(&page);
    connect(&page, &QObject::destroyed, this, [this, gone = &page] {
        m_pages.erase(gone);
        m_open.removeIf([gone](const OpenQuestion& question) { return question.page == gone; });
    });
}

void SitePermissions::forgotten(const QString& host, SiteFeature feature)
{
    // No profile: no page was ever made, and the engine holds nothing.
    tellProfile(host, feature, std::nullopt);
}

std::optional<PermissionRequest>
SitePermissions::requested(QWebEnginePage& page, const EngineRequest& asked, bool tabGone)
{
    const QUrl origin = originOf(asked);
    const std::optional<PermissionAsk> ask = askOf(numberOf(asked));
    if (!ask || tabGone || !isOwnOrigin(page.url(), origin)) {
        logRefusal(asked);
        refuseUnanswered(page, asked);
        return std::nullopt;
    }
    const PermissionRequest request{origin, *ask, numberOf(asked)};
    // Where the engine lets the user choose the screen, that choice is the
    // question (WebPage::screenChoiceWanted): the bar does not ask first.
    const std::optional<bool> remembered = *ask == PermissionAsk::ScreenShare && screenPickerAsks
                                               ? std::optional<bool>(true)
                                               : m_store.answer(request.host(), *ask);
    if (isCapture(numberOf(asked))) {
        PageRequests& pending = requestsOf(page);
        // The engine raises the new front of its queue again once the one
        // before is answered: that question is on its way to the user already.
        if (pending.repeats > 0 && !pending.captures.isEmpty()
            && pending.captures.first().request == request) {
            --pending.repeats;
            return std::nullopt;
        }
        pending.captures.append({request, asked, remembered});
        answerCaptures(page);
        if (remembered)
            return std::nullopt;
    } else if (remembered) {
        tell(page, asked, *remembered);
        return std::nullopt;
    }
    m_open.append({&page, request, asked});
    return request;
}

void SitePermissions::answer(QWebEnginePage& page, const PermissionRequest& request, bool granted,
                             bool byUser)
{
    QList<EngineRequest> asked;
    for (const OpenQuestion& question : std::as_const(m_open))
        if (question.page == &page && question.request == request)
            asked.append(question.asked);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (asked.isEmpty())
        asked.append({request.origin, Feature(request.feature)});
#endif
    close(page, request);
    if (isCapture(request.feature)) {
        decideCaptures(page, request, byUser && granted);
        answerCaptures(page);
    } else {
        for (const EngineRequest& each : std::as_const(asked)) {
            if (byUser)
                tell(page, each, granted);
            else
                refuseUnanswered(page, each);
        }
    }
    // Last: other tabs asking the same close with this answer as the store
    // tells them, and may come back here.
    if (byUser)
        for (SiteFeature each : featuresOf(request.ask))
            m_store.remember(request.host(), each, granted);
}

SitePermissions::PageRequests& SitePermissions::requestsOf(QWebEnginePage& page)
{
    return m_pages[&page];
}

void SitePermissions::decideCaptures(QWebEnginePage& page, const PermissionRequest& request,
                                     bool granted)
{
    // The same request twice was one question for the user: one answer for both.
    for (Capture& capture : requestsOf(page).captures)
        if (!capture.granted && capture.request == request)
            capture.granted = granted;
}

void SitePermissions::answerCaptures(QWebEnginePage& page)
{
    PageRequests& pending = requestsOf(page);
    int answered = 0;
    while (!pending.captures.isEmpty() && pending.captures.first().granted) {
        const Capture front = pending.captures.takeFirst();
        tell(page, front.asked, *front.granted);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Kept so that "Bekor qilish" can take it back; a screen is never kept.
        if (*front.granted && front.request.ask != PermissionAsk::ScreenShare)
            m_captureGrants.append(front.asked);
#endif
        ++answered;
    }
    // Each answer that leaves a request waiting makes the engine raise it again.
    pending.repeats = pending.captures.isEmpty() ? 0 : pending.repeats + answered;
}

void SitePermissions::refuseUnanswered(QWebEnginePage& page, const EngineRequest& asked)
{
    const int number = numberOf(asked);
    const QUrl origin = originOf(asked);
    if (isCapture(number)) {
        // Behind the page's own questions still open: the engine answers its
        // front, whichever request a reply names.
        const std::optional<PermissionAsk> ask = askOf(number);
        requestsOf(page).captures.append(
            {{origin, ask.value_or(PermissionAsk::Camera), number}, asked, false});
        answerCaptures(page);
        return;
    }
    if (!isProfileWide(number)) {
        tell(page, asked, false);
        return;
    }
    // The refusal would answer another tab's open question of the origin too.
    const bool askedElsewhere =
        std::any_of(m_open.cbegin(), m_open.cend(), [&](const OpenQuestion& question) {
            return question.request.origin == origin && question.request.feature == number;
        });
    if (askedElsewhere)
        return;
    tell(page, asked, false);
    // The engine keeps the refusal for the whole profile; one nobody answered
    // must not read "denied" on the next page, nor undo what the user answered
    // that origin.
    const std::optional<PermissionAsk> ask = askOf(number);
    const std::optional<bool> kept = ask && isAllowedDomain(origin.toString(QUrl::FullyEncoded))
                                         ? m_store.answer(origin.host(), *ask)
                                         : std::nullopt;
    tell(page, asked, kept);
}

std::optional<PermissionRequest> SitePermissions::withdrawn(QWebEnginePage& page,
                                                            const EngineRequest& asked)
{
    const std::optional<PermissionAsk> ask = askOf(numberOf(asked));
    if (!ask)
        return std::nullopt;
    const PermissionRequest request{originOf(asked), *ask, numberOf(asked)};
    close(page, request);
    return request;
}

void SitePermissions::refuseAlone(QWebEnginePage& page, const EngineRequest& asked)
{
    logRefusal(asked);
    tell(page, asked, false);
    if (isProfileWide(numberOf(asked)))
        tell(page, asked, std::nullopt);
}

void SitePermissions::close(const QWebEnginePage& page, const PermissionRequest& request)
{
    m_open.removeIf([&](const OpenQuestion& question) {
        return question.page == &page && question.request == request;
    });
}

} // namespace zv
