/*
 * Maps the data layer's progress calls onto the shared progress window. mostrada_ records whether
 * Iniciar managed to show one, so a later Iniciar or the destructor closes only a window this
 * object opened.
 */
#include "safety/ProgresoVentana.h"

#include "safety/FormProgreso.h"

#include <QApplication>
#include <QProgressBar>

TProgresoVentana::~TProgresoVentana()
{
    if (mostrada_)
        TFormProgreso::Cerrar();
}

void TProgresoVentana::Iniciar(const QString &titulo, const QString &texto, int maximo)
{
    if (mostrada_)
        TFormProgreso::Cerrar();
    mostrada_ = TFormProgreso::Mostrar(titulo, texto, nullptr, {}, maximo);
}

void TProgresoVentana::Avanzar()
{
    TFormProgreso::Paso(QString(), 1);
}

void TProgresoVentana::Llenar()
{
    if (TFormProgreso *p = TFormProgreso::Actual())
        Posicion(p->Barra()->maximum());
}

void TProgresoVentana::Posicion(int valor)
{
    TFormProgreso::Posicion(valor);
    QApplication::processEvents();
}
