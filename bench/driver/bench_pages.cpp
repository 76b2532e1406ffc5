#include "bench_pages.h"

namespace zv::bench {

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

} // namespace zv::bench
