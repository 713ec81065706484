#include "MissingImagesCommand.h"

void MissingImagesCommand::run() {
    // The query and its grid arrive with the record sets and the data grid.
}
