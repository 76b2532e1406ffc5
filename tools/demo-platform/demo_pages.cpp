/*
 * Composes the demo's HTML pages, in Uzbek, and registers them by host and path on an
 * HttpsPlatform. The service pages pass their content through layout(), which adds the shared
 * style and the navigation, and several build that content with cards(). A test flag picks which
 * set of hosts the navigation links to, so a visitor stays on the production or the test side. The
 * pages are built once, at registration, and each request gets the same bytes.
 */
#include "demo_pages.h"

namespace zv::demo {

namespace {

using test::PlatformRequest;
using test::PlatformResponse;

// Placed inside every laid-out page, so no separate route for a stylesheet is needed. The class
// names are used by cards() and fazoPage() and have to change together with them.
const QByteArray style = R"(
<style>
  body { margin: 0; font-family: system-ui, sans-serif; background: #F5F6F8; color: #111827; }
  nav { display: flex; gap: 18px; padding: 14px 28px; background: #fff; box-shadow: 0 1px 3px #0001; }
  nav a { color: #2563EB; text-decoration: none; font-weight: 600; }
  main { max-width: 980px; margin: 28px auto; padding: 0 20px; }
  h1 { font-size: 28px; margin: 0 0 6px; }
  .sub { color: #6B7280; margin-bottom: 24px; }
  .grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(220px, 1fr)); gap: 14px; }
  .card { background: #fff; border-radius: 14px; padding: 16px; box-shadow: 0 1px 3px #0001; }
  .card b { display: block; margin-bottom: 6px; }
  table { width: 100%; border-collapse: collapse; background: #fff; border-radius: 14px; overflow: hidden; }
  td, th { padding: 10px 14px; border-bottom: 1px solid #EEF0F3; text-align: left; }
  .cube { width: 160px; height: 160px; margin: 60px auto; position: relative; transform-style: preserve-3d;
          animation: spin 8s linear infinite; }
  .cube div { position: absolute; width: 160px; height: 160px; opacity: .85; border: 2px solid #fff; }
  @keyframes spin { from { transform: rotateX(-20deg) rotateY(0); } to { transform: rotateX(-20deg) rotateY(360deg); } }
</style>)";

// Title and content go in as they are, without escaping, so callers must pass finished HTML.
QByteArray layout(const QByteArray& title, const QByteArray& content, bool test)
{
    const QByteArray prefix = test ? "-test" : "";
    // Savdo does not fit that pattern, since its production page is on the bare domain, so the
    // whole address is chosen here.
    const QByteArray savdo = test ? "https://savdo-test.zarvona.test/" : "https://zarvona.test/";
    QByteArray nav = "<nav><a href='" + savdo
                     + "'>Savdo</a>"
                       "<a href='https://chizmakor"
                     + prefix
                     + ".zarvona.test/'>Chizmakor</a>"
                       "<a href='https://hamkor"
                     + prefix + ".zarvona.test/'>Hamkor Baza</a>";
    // These two services are registered on test hosts only; on a production page the links would
    // lead to hosts without a route.
    if (test)
        nav += "<a href='https://fazo-test.zarvona.test/test/test/'>Fazo Sahna</a>"
               "<a href='https://admin-test.zarvona.test/'>Admin</a>";
    nav += "<a href='https://foreign.example/'>Tashqi sayt</a></nav>";
    return "<!doctype html><html lang='uz'><head><meta charset='utf-8'><title>" + title + "</title>"
           + style + "</head><body>" + nav + "<main>" + content + "</main></body></html>";
}

// Each pair is a heading and its text, both inserted as HTML. An empty list gives an empty grid.
QByteArray cards(const QList<QPair<QByteArray, QByteArray>>& items)
{
    QByteArray html = "<div class='grid'>";
    for (const auto& [name, text] : items)
        html += "<div class='card'><b>" + name + "</b>" + text + "</div>";
    return html + "</div>";
}

// The content is the same on both hosts; the flag changes only the navigation links.
QByteArray savdoPage(bool test)
{
    return layout("Savdo",
                  "<h1>Savdo</h1><div class='sub'>Bugungi buyurtmalar va mahsulotlar</div>"
                      + cards({{"Buyurtmalar", "12 ta yangi buyurtma kutmoqda"},
                               {"Mahsulotlar", "348 ta mahsulot omborda"},
                               {"Sotuvlar", "Bugun: 14 250 000 so'm"},
                               {"Qaytarishlar", "2 ta so'rov ko'rib chiqilmoqda"}}),
                  test);
}

QByteArray chizmakorPage(bool test)
{
    return layout("Chizmakor",
                  "<h1>Chizmakor</h1><div class='sub'>Loyihalar va chizmalar</div>"
                      + cards({{"Oshxona mebeli", "Oxirgi tahrir: bugun, 10:42"},
                               {"Ofis stoli", "3 ta variant, tasdiqlash kutilmoqda"},
                               {"Shkaf-kupe", "O'lchamlar: 2400 x 600 x 2600"}}),
                  test);
}

QByteArray hamkorPage(bool test)
{
    return layout("Hamkor Baza",
                  "<h1>Hamkor Baza</h1><div class='sub'>Mijozlar va hamkorlar</div>"
                  "<table><tr><th>Mijoz</th><th>Shahar</th><th>Buyurtmalar</th></tr>"
                  "<tr><td>Aziz Karimov</td><td>Toshkent</td><td>14</td></tr>"
                  "<tr><td>Dilnoza Rahimova</td><td>Samarqand</td><td>9</td></tr>"
                  "<tr><td>Bekzod Usmonov</td><td>Buxoro</td><td>21</td></tr></table>",
                  test);
}

// Takes no flag because the page exists on the test host only, and passes true so that its links
// stay on the test side.
QByteArray fazoPage()
{
    QByteArray faces;
    // Each face is turned first and then moved 80px along its own turned axis, half of the 160px
    // edge, which closes the cube. With rotateY(90deg) the face ends up 80px to the right. In the
    // reverse order the faces would turn about their own centres in one shared plane.
    const char* transforms[] = {"rotateY(0deg)",   "rotateY(90deg)", "rotateY(180deg)",
                                "rotateY(-90deg)", "rotateX(90deg)", "rotateX(-90deg)"};
    // Paired with transforms by index, so both arrays need six entries to match the loop.
    const char* colours[] = {"#06B6D4", "#3B82F6", "#0EA5E9", "#6366F1", "#22D3EE", "#2563EB"};
    for (int i = 0; i < 6; ++i)
        faces += QByteArray("<div style='background:") + colours[i] + ";transform:" + transforms[i]
                 + " translateZ(80px)'></div>";
    return layout("Fazo Sahna",
                  "<h1>Fazo Sahna</h1><div class='sub'>3D model ko'rish (sinov)</div>"
                  "<div class='cube'>"
                      + faces + "</div>",
                  true);
}

QByteArray adminPage()
{
    return layout("Admin",
                  "<h1>Admin boshqaruv paneli</h1><div class='sub'>Sinov serveri</div>"
                      + cards({{"Foydalanuvchilar", "1 204 ta faol"},
                               {"Xizmatlar holati", "Barchasi ishlamoqda"},
                               {"Jurnal", "Oxirgi 24 soatda 3 ta ogohlantirish"}}),
                  true);
}

} // namespace

void addDemoPages(test::HttpsPlatform& platform)
{
    // The page is copied into the handler, which is called long after serve() has returned;
    // capturing it by reference would leave it dangling. The copy is cheap, as QByteArray shares
    // its data.
    const auto serve = [&](const char* host, const char* path, QByteArray page) {
        platform.route(QString::fromLatin1(host), QString::fromLatin1(path),
                       [page](const PlatformRequest&) { return PlatformResponse::html(page); });
    };
    // Hosts and paths must match the links written in layout(), and main.cpp's certificate has to
    // cover every host.
    serve("zarvona.test", "/", savdoPage(false));
    serve("savdo-test.zarvona.test", "/", savdoPage(true));
    serve("chizmakor.zarvona.test", "/", chizmakorPage(false));
    serve("chizmakor-test.zarvona.test", "/", chizmakorPage(true));
    serve("hamkor.zarvona.test", "/", hamkorPage(false));
    serve("hamkor-test.zarvona.test", "/", hamkorPage(true));
    // The only route below the root path; the navigation link carries the same path.
    serve("fazo-test.zarvona.test", "/test/test/", fazoPage());
    serve("admin-test.zarvona.test", "/", adminPage());
    // Skips layout(). Its text says that this page must not be shown, so seeing it means that the
    // browser opened a site outside the platform.
    serve("foreign.example", "/",
          "<title>Tashqi sayt</title><p>Bu sahifa ko'rsatilmasligi kerak.</p>");
}

} // namespace zv::demo
