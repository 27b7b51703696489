// Fuzzes the workbook reader: any bytes as a Workbook stream, and the same
// bytes as a whole file. Damage must end in an error, never in a crash or
// a hang; what it reads must also write.

#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/VolcadoLibro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tam)
{
    const QByteArray b = QByteArray::fromRawData(reinterpret_cast<const char *>(datos), qsizetype(tam));
    TLibroCalculo libro;
    QString error;
    if (TLectorXls::Leer_Flujo(b, libro, error)) {
        Volcar_Libro(libro);
        libro.Recalcular();
        TEscritorXls::Flujo(libro);
    }
    TLectorXls::Leer(b, libro, error);
    return 0;
}
