// Shared state of the user-defined import.
#include "import/state.h"

ImportDefs::ImpLayout ImportLayout;
bool ParamsOK = false;

void resetImportState()
{
    ImportLayout = ImportDefs::ImpLayout();
    ParamsOK = false;
}
