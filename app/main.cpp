#include "BatchMode.h"
#include "TClipboardEh.h"
#include "Tfdm.h"
#include "Tflumaroc.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (BatchMode::requested(argc, argv)) return BatchMode::run(argc, argv);
    QApplication app(argc, argv);
    // The named clipboard formats are registered once, before anything is copied.
    ClipboardFormats::RegisterFormats();
    // The data module comes first; its connection stays closed until the company is chosen.
    Tfdm fdm;
    Tflumaroc flumaroc(fdm);
    flumaroc.show();
    return app.exec();
}
