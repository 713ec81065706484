#include "ImportCommand.h"

void ImportCommand::run() {
    // The folder scan arrives with the record sets it fills.
}
