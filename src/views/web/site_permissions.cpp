#include "views/web/site_permissions.h"

#include "platform/web_profile.h"
#include "services/permission_store.h"
#include "utils/log.h"
#include "utils/navigation.h"

#include <QWebEngineProfile>

#include <algorithm>

namespace zv {

namespace {

using Feature = QWebEnginePage::Feature;

std::optional<PermissionAsk> askOf(Feature feature)
{
    switch (feature) {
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
bool isCapture(Feature feature)
{
    switch (feature) {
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
bool isProfileWide(Feature feature)
{
    return feature == QWebEnginePage::Notifications || feature == QWebEnginePage::Geolocation;
}

QWebEnginePage::PermissionPolicy policyOf(bool granted)
{
    return granted ? QWebEnginePage::PermissionGrantedByUser
                   : QWebEnginePage::PermissionDeniedByUser;
}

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

} // namespace

SitePermissions::SitePermissions(PermissionStore& store, WebProfile& profile, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &PermissionStore::forgotten, this, &SitePermissions::forgotten);
    // The old profile goes once its pages have: the keeper first.
    connect(&profile, &WebProfile::profileReplaced, this, &SitePermissions::makeKeeper);
}

SitePermissions::~SitePermissions() = default;

void SitePermissions::makeKeeper(QWebEngineProfile* profile)
{
    m_keeper.reset();
    if (!profile)
        return;
    // A page that never loads: its engine side is the profile's, and no renderer.
    m_keeper = std::make_unique<QWebEnginePage>(profile);
    // Only notifications and the location: the engine answers
    // Notification.permission and navigator.permissions from what it holds.
    // A capture answer it takes only for the request in front of it.
    for (const RememberedAnswer& answer : m_store.answers()) {
        if (answer.feature == SiteFeature::Notifications)
            m_keeper->setFeaturePermission(originOf(answer.host), QWebEnginePage::Notifications,
                                           policyOf(answer.granted));
        else if (answer.feature == SiteFeature::Location)
            m_keeper->setFeaturePermission(originOf(answer.host), QWebEnginePage::Geolocation,
                                           policyOf(answer.granted));
    }
}

void SitePermissions::pageMade(QWebEnginePage& page)
{
    if (!m_keeper || m_keeper->profile() != page.profile())
        makeKeeper(page.profile());
    m_pages.try_emplace(&page);
    connect(&page, &QObject::destroyed, this, [this, gone = &page] {
        m_pages.erase(gone);
        m_open.removeIf([gone](const OpenQuestion& question) { return question.page == gone; });
    });
}

void SitePermissions::forgotten(const QString& host, SiteFeature feature)
{
    // No keeper: no page was ever made, and the engine holds nothing. Camera and
    // microphone grants stay in the engine's profile: Qt WebEngine 6.4 takes
    // back only these two (docs/security.md).
    if (!m_keeper)
        return;
    if (feature == SiteFeature::Notifications)
        m_keeper->setFeaturePermission(originOf(host), QWebEnginePage::Notifications,
                                       QWebEnginePage::PermissionUnknown);
    else if (feature == SiteFeature::Location)
        m_keeper->setFeaturePermission(originOf(host), QWebEnginePage::Geolocation,
                                       QWebEnginePage::PermissionUnknown);
}

std::optional<PermissionRequest>
SitePermissions::requested(QWebEnginePage& page, const QUrl& origin, Feature feature, bool tabGone)
{
    const std::optional<PermissionAsk> ask = askOf(feature);
    if (!ask || tabGone || !isOwnOrigin(page.url(), origin)) {
        qCDebug(lcWeb).noquote() << QStringLiteral("Permission refused: %1 - %2")
                                        .arg(int(feature))
                                        .arg(pageText(origin.toString()));
        refuseUnanswered(page, origin, feature);
        return std::nullopt;
    }
    const PermissionRequest request{origin, *ask, int(feature)};
    const std::optional<bool> remembered = m_store.answer(request.host(), *ask);
    if (isCapture(feature)) {
        PageRequests& pending = requestsOf(page);
        // The engine raises the new front of its queue again once the one
        // before is answered: that question is on its way to the user already.
        if (pending.repeats > 0 && !pending.captures.isEmpty()
            && pending.captures.first().request == request) {
            --pending.repeats;
            return std::nullopt;
        }
        pending.captures.append({request, remembered});
        answerCaptures(page);
        if (remembered)
            return std::nullopt;
    } else if (remembered) {
        page.setFeaturePermission(origin, feature, policyOf(*remembered));
        return std::nullopt;
    }
    m_open.append({&page, request});
    return request;
}

void SitePermissions::answer(QWebEnginePage& page, const PermissionRequest& request, bool granted,
                             bool byUser)
{
    close(page, request);
    const auto feature = Feature(request.feature);
    if (isCapture(feature)) {
        decideCaptures(page, request, byUser && granted);
        answerCaptures(page);
    } else if (byUser) {
        page.setFeaturePermission(request.origin, feature, policyOf(granted));
    } else {
        refuseUnanswered(page, request.origin, feature);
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
        page.setFeaturePermission(front.request.origin, Feature(front.request.feature),
                                  policyOf(*front.granted));
        ++answered;
    }
    // Each answer that leaves a request waiting makes the engine raise it again.
    pending.repeats = pending.captures.isEmpty() ? 0 : pending.repeats + answered;
}

void SitePermissions::refuseUnanswered(QWebEnginePage& page, const QUrl& origin, Feature feature)
{
    if (isCapture(feature)) {
        // Behind the page's own questions still open: the engine answers its
        // front, whichever request a reply names.
        const std::optional<PermissionAsk> ask = askOf(feature);
        requestsOf(page).captures.append(
            {{origin, ask.value_or(PermissionAsk::Camera), int(feature)}, false});
        answerCaptures(page);
        return;
    }
    if (!isProfileWide(feature)) {
        page.setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    // The refusal would answer another tab's open question of the origin too.
    const bool askedElsewhere =
        std::any_of(m_open.cbegin(), m_open.cend(), [&](const OpenQuestion& question) {
            return question.request.origin == origin && question.request.feature == int(feature);
        });
    if (askedElsewhere)
        return;
    page.setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
    // The engine keeps the refusal for the whole profile; one nobody answered
    // must not read "denied" on the next page, nor undo what the user answered
    // that origin.
    const std::optional<PermissionAsk> ask = askOf(feature);
    const std::optional<bool> kept = ask && isAllowedDomain(origin.toString(QUrl::FullyEncoded))
                                         ? m_store.answer(origin.host(), *ask)
                                         : std::nullopt;
    page.setFeaturePermission(origin, feature,
                              kept ? policyOf(*kept) : QWebEnginePage::PermissionUnknown);
}

std::optional<PermissionRequest> SitePermissions::withdrawn(QWebEnginePage& page,
                                                            const QUrl& origin, Feature feature)
{
    const std::optional<PermissionAsk> ask = askOf(feature);
    if (!ask)
        return std::nullopt;
    const PermissionRequest request{origin, *ask, int(feature)};
    close(page, request);
    return request;
}

void SitePermissions::refuseAlone(QWebEnginePage& page, const QUrl& origin, Feature feature)
{
    qCDebug(lcWeb).noquote() << QStringLiteral("Permission refused: %1 - %2")
                                    .arg(int(feature))
                                    .arg(pageText(origin.toString()));
    page.setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
    if (isProfileWide(feature))
        page.setFeaturePermission(origin, feature, QWebEnginePage::PermissionUnknown);
}

void SitePermissions::close(const QWebEnginePage& page, const PermissionRequest& request)
{
    m_open.removeIf([&](const OpenQuestion& question) {
        return question.page == &page && question.request == request;
    });
}

} // namespace zv
