#pragma once

#include "views/web/permission_queue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

#include <map>
#include <memory>
#include <optional>

class QWebEngineProfile;

namespace zv {

class PermissionStore;
class WebProfile;

// The engine's side of the user's answers to pages, for the app's one web
// profile; the only code that speaks the engine's permission words.
//
// Qt WebEngine 6.4 keeps notification and location answers once per profile,
// and a reply for an origin resolves that origin's pending requests in every
// page. So the remembered answers are told to each profile once, through a page
// of this object's own that needs no tab, and taken back the same way when
// forgotten, whether or not a page of the site is open; and a question left
// unanswered when its page goes is refused in the engine only once no other page
// still asks it.
//
// The engine answers a page's camera, microphone and screen requests in the
// order they came, whatever origin a reply names: each page's requests are kept
// in that order here, and answered in it.
//
// Qt WebEngine 6.8 asks with a QWebEnginePermission, answered through itself;
// its profile is set to ask every time (web_profile.cpp), so every request
// comes here, and what it holds in memory is only what it is told here.
class SitePermissions : public QObject {
    Q_OBJECT
public:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    using EngineRequest = QWebEnginePermission;
#else
    // A request as the engine names it, and answers it.
    struct EngineRequest {
        QUrl origin;
        QWebEnginePage::Feature feature;
    };
#endif

    SitePermissions(PermissionStore& store, WebProfile& profile, QObject* parent = nullptr);
    ~SitePermissions() override;

    PermissionStore& store() const
    {
        return m_store;
    }

    // A page was made: its profile holds the remembered answers before it asks.
    void pageMade(QWebEnginePage& page);
    // The engine asks for `page`; `tabGone`: its tab has left. Gives the
    // question for the user, or none when it was answered here (remembered, or
    // refused: a foreign frame, a feature no page gets) or was asked already.
    std::optional<PermissionRequest> requested(QWebEnginePage& page, const EngineRequest& asked,
                                               bool tabGone);
    // The answer to a question `requested` gave. `byUser`: the user's own,
    // remembered for the origin (a screen is asked again next time); otherwise
    // a refusal of a question nobody answered, which keeps nothing.
    void answer(QWebEnginePage& page, const PermissionRequest& request, bool granted, bool byUser);
    // The engine withdrew a request of `page`: the question it was, if any.
    std::optional<PermissionRequest> withdrawn(QWebEnginePage& page, const EngineRequest& asked);

    // For a page with no answers to go by: refused, and nothing kept.
    static void refuseAlone(QWebEnginePage& page, const EngineRequest& asked);

private:
    // A capture request of one page, in the engine's order, and its answer once
    // given.
    struct Capture {
        PermissionRequest request;
        EngineRequest asked;
        std::optional<bool> granted;
    };
    struct PageRequests {
        QList<Capture> captures;
        // Requests the engine raises again (a new front of its queue), not new.
        int repeats = 0;
    };
    struct OpenQuestion {
        const QWebEnginePage* page;
        PermissionRequest request;
        EngineRequest asked;
    };

    void profileMade(QWebEngineProfile* profile);
    // Tells the profile the user's answer for a feature of a host; none: no
    // answer.
    void tellProfile(const QString& host, SiteFeature feature, std::optional<bool> granted);
    void forgotten(const QString& host, SiteFeature feature);
    PageRequests& requestsOf(QWebEnginePage& page);
    // Gives the engine every answer at the front of the page's capture queue.
    void answerCaptures(QWebEnginePage& page);
    void decideCaptures(QWebEnginePage& page, const PermissionRequest& request, bool granted);
    // A refusal that keeps nothing: the profile goes on holding what the user
    // answered the origin, and the origin's requests other pages still ask stay
    // open.
    void refuseUnanswered(QWebEnginePage& page, const EngineRequest& asked);
    void close(const QWebEnginePage& page, const PermissionRequest& request);

    PermissionStore& m_store;
    QPointer<QWebEngineProfile> m_profile;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Camera and microphone grants the engine was given: the profile lists
    // none of them, and takes one back only through its own request.
    QList<QWebEnginePermission> m_captureGrants;
#else
    // Its profile's answers, told and taken back with no tab open.
    std::unique_ptr<QWebEnginePage> m_keeper;
#endif
    std::map<const QWebEnginePage*, PageRequests> m_pages;
    // Questions given to the user and not answered yet.
    QList<OpenQuestion> m_open;
};

} // namespace zv
