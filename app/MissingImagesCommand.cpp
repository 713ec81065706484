/*
 * Reruns the query for articles without a picture on the given record set and returns its row
 * count.
 */
#include "MissingImagesCommand.h"

#include "TClientDataSet.h"

int MissingImagesCommand::run(TClientDataSet& list) {
    list.close();
    list.setCommandText(commandText);
    list.open();
    return list.recordCount();
}
