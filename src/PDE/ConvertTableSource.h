// Where the option converter finds its convert table: the application information names
// the resource, the principal (plug-in) bundle holds it. The converter sits below the
// preference and panel layers, so the panel hands this lookup down to it when it starts
// (PrintOptionConverter::setConvertTableSource); tools that convert without a panel hand
// it down themselves.
#pragma once

#include "platform/Value.h"

namespace halden {

// The convert table of the principal bundle; none without a bundle, a table name or a
// table that reads as a dictionary.
Value convertTableOfPrincipalBundle();

}  // namespace halden
