// Must not compile: the table holds no text 137.
#include "model/TextTable.h"

QString unknownText() {
    return quenlo::model::TextTable(137);
}
