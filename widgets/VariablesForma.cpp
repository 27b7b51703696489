/*
 * Keeps the one TVariablesForma record, built on the first Global call.
 */
#include "widgets/VariablesForma.h"

TVariablesForma &TVariablesForma::Global()
{
    static TVariablesForma variables;
    return variables;
}
