#include "MissingImagesCommand.h"

#include "AppMessages.h"
#include "Tflumaroc.h"
#include "platform/MessageBoxes.h"

#include <QGroupBox>

void MissingImagesCommand::run() {
    Tflumaroc& w = window_;
    TClientDataSet& list = w.CRepcliente;
    list.close();
    list.setCommandText(commandText);
    list.open();
    if (list.recordCount() <= 0)
        MessageBoxes::information(AppMessages::noMissingImages);
    else
        w.GroupBox3->show();
    w.hideStatus();
    w.repaint();
}
