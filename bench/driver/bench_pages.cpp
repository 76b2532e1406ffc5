/*
 * Holds the two HTML pages the platform serves. Both fetch /zv-beacon on load, with their host and
 * path as the query and no-store so that a cached answer can't stand in for the request. The
 * animated bar moves 8 px a frame and wraps at the page width less its own 160 px: on a 1920 px
 * page, after 220 frames.
 */
#include "bench_pages.h"

namespace zv::bench {

// The mark's background must stay equal to markerColour. It spans 55% to 85% of the page height,
// around the watcher's strip at 70% of the screen.
const QByteArray benchPage = R"(<!doctype html><html lang="uz"><head><meta charset="utf-8">
<title>Savdo</title><style>body{font-family:sans-serif;margin:40px;background:#F5F6F8}
.card{background:#fff;border-radius:14px;padding:16px;margin:8px 0}
.mark{position:fixed;left:0;right:0;top:55%;height:30%;background:#1D6F5A}</style></head><body>
<h1>Savdo</h1><p>Bugungi buyurtmalar va mahsulotlar</p>
<div class="card"><b>Buyurtmalar</b><p>12 ta yangi buyurtma kutmoqda</p></div>
<div class="card"><b>Mahsulotlar</b><p>348 ta mahsulot omborda</p></div>
<div class="mark"></div>
<script>addEventListener('load', () => fetch('/zv-beacon?' + location.host + location.pathname,
 {cache: 'no-store'}));</script></body></html>)";

// The bar moves by its left edge rather than a transform, which the engine
// could move without painting; its colour is not the marker's.
const QByteArray animatedPage = R"(<!doctype html><html lang="uz"><head><meta charset="utf-8">
<title>Savdo</title><style>html,body{margin:0;height:100%}
body{background:linear-gradient(135deg,#F5F6F8,#9CC5E8 30%,#F2C14E 65%,#D1495B)}
.bar{position:fixed;top:0;bottom:0;left:0;width:160px;background:#3B2F8F}</style></head><body>
<div class="bar"></div>
<script>const bar = document.querySelector('.bar');
let frame = 0;
function step() {
  bar.style.left = (frame++ * 8) % Math.max(1, innerWidth - 160) + 'px';
  requestAnimationFrame(step);
}
requestAnimationFrame(step);
addEventListener('load', () => fetch('/zv-beacon?' + location.host + location.pathname,
 {cache: 'no-store'}));</script></body></html>)";

} // namespace zv::bench
