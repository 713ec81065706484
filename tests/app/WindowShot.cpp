// Developer aid, not a test: saves pictures of the main window in its states so that a change
// of fonts or positions can be looked at. Usage: app_window_shot OUTPUT_DIR (under Xvfb).
#include "DemoDatabase.h"
#include "Tfdm.h"
#include "Tflumaroc.h"
#include "WindowControls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    Tfdm fdm;
    Tflumaroc window(fdm);
    const WindowControls c(window);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(100);
    const auto save = [&](const QString& name) {
        const QPixmap shot = window.grab();
        shot.save(out.filePath(name + QStringLiteral(".png")));
        shot.scaled(shot.size() * 2).save(out.filePath(name + QStringLiteral("-x2.png")));
    };
    save(QStringLiteral("ventana"));
    c.Tusua->setText(QStringLiteral("SYSDBA"));
    c.TClave->setText(QStringLiteral("secreto"));
    c.Cia->setText(QStringLiteral("001"));
    c.Dir->setText(QStringLiteral("/home/usuario/fotos/artículos"));
    window.showStatus(QStringLiteral("Conectando a la base de datos 001 ..."));
    save(QStringLiteral("ventana-estado"));
    window.hideStatus();
    c.SpeedButton3->setEnabled(true);
    c.SpeedButton4->setEnabled(true);
    // A real import and missing-images list on a small demo company.
    DemoDatabase::ensureLockDirectory();
    DemoDatabase demo(200, 40);
    c.Servidor->addItem(QString::fromStdString(demo.servidorRoot()));
    c.Servidor->setCurrentIndex(c.Servidor->count() - 1);
    c.Tusua->setText(QStringLiteral("SYSDBA"));
    c.TClave->setText(QStringLiteral("masterkey"));
    window.CiaExit();
    c.Dir->setText(QString::fromStdString(demo.imagenes().string()));
    c.LDoc->setEditText(QStringLiteral("jpg"));
    window.SpeedButton3Click();
    QTest::qWait(100);
    save(QStringLiteral("ventana-encontrados"));
    window.SpeedButton4Click();
    QTest::qWait(100);
    save(QStringLiteral("ventana-faltantes"));
    // Every label must show its whole text: report any whose text needs more room than it has.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QSize need = label->wordWrap()
                               ? QSize(label->width(), label->heightForWidth(label->width()))
                               : label->sizeHint();
        if (need.width() > label->width() || need.height() > label->height())
            qWarning("cut: \"%s\" needs %dx%d, has %dx%d", qPrintable(label->text()), need.width(),
                     need.height(), label->width(), label->height());
    }
    return 0;
}
