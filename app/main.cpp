#include "DataModuleStandIn.h"
#include "Tflumaroc.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The data module comes first; its connection stays closed until the company is chosen.
    DataModuleStandIn fdm;
    Tflumaroc flumaroc(fdm.Velarix);
    flumaroc.show();
    return app.exec();
}
