// Time from program start to the main window shown on screen, median of several runs, beside a
// bare Qt program that shows an empty window (the floor any Qt window pays).
//   bench_startup [runs]     (QT_QPA_PLATFORM decides the screen: offscreen, xcb under Xvfb)
// Each run starts this program again as a child; the child builds the data module and the
// window as main() does and reports the monotonic clock when the window's first paint arrives.
#include "Tfdm.h"
#include "Tflumaroc.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            std::printf("%lld\n", nowNs());
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool done_ = false;
};

int child(int argc, char* argv[], bool bare) {
    QApplication app(argc, argv);
    FirstPaint probe;
    if (bare) {
        QWidget window;
        window.resize(350, 304);
        window.installEventFilter(&probe);
        window.show();
        return app.exec();
    }
    Tfdm fdm;
    Tflumaroc window(fdm);
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}

double medianMs(const QString& self, const QString& mode, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        const long long start = nowNs();
        p.start(self, {mode});
        if (!p.waitForFinished(60000)) return -1;
        const long long shown = p.readAllStandardOutput().trimmed().toLongLong();
        times.push_back((shown - start) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && (qstrcmp(argv[1], "--ventana") == 0 || qstrcmp(argv[1], "--vacia") == 0))
        return child(argc, argv, qstrcmp(argv[1], "--vacia") == 0);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    // An installation with a server list, as the program meets it in use.
    QTemporaryDir dir;
    QFile servers(dir.filePath("SERVIDORES.cfg"));
    servers.open(QIODevice::WriteOnly);
    servers.write("/var/lib/velarix\r\n127.0.0.1:/var/lib/velarix\r\n");
    servers.close();
    QFile registry(dir.filePath("Velarix2021.conf"));
    registry.open(QIODevice::WriteOnly);
    registry.write("[General]\nDirectorio=" + QFile::encodeName(dir.path()) + "\n");
    registry.close();
    qputenv("VELARIX_REGISTRO", QFile::encodeName(registry.fileName()));

    const QString self = QCoreApplication::applicationFilePath();
    const double window = medianMs(self, "--ventana", runs);
    const double bare = medianMs(self, "--vacia", runs);
    std::printf("platform %s, %d runs each (median)\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", "default").toUtf8().constData(), runs);
    std::printf("start to main window shown: %.1f ms\n", window);
    std::printf("start to empty Qt window shown (reference): %.1f ms\n", bare);
    std::printf("ratio: %.2f\n", bare > 0 ? window / bare : 0.0);
    return window < 0 || bare < 0 ? 1 : 0;
}
