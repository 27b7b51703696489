// A module for the loader's test: signature "prueba 1" (none with
// KQ_SIN_FIRMA) and one entry point.

#include <QtGlobal>

#ifndef KQ_SIN_FIRMA
extern "C" Q_DECL_EXPORT const char *kq_firma_modulo()
{
    return "prueba 1";
}
#endif

extern "C" Q_DECL_EXPORT int kq_prueba_doble(int n)
{
    return 2 * n;
}
