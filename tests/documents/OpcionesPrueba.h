#pragma once

// The program's settings record loaded from a fresh base folder, as the
// windows under test read and write it.

#include "core/FicheroOpciones.h"

#include <QtTest>

inline void Cargar_Opciones_Prueba(const QString &carpetaBase)
{
    TEntornoOpciones entorno;
    entorno.carpetaBase = carpetaBase;
    entorno.nombreEjecutable = QStringLiteral("KweQuillbook.exe");
    entorno.textoVersion = QStringLiteral("1.00");
    Opciones_Programa().Asignar_Entorno(entorno);
    bool nueva = false, obsoleta = false;
    Opciones_Programa().Leer_Opciones(nueva, obsoleta);
    QVERIFY(Opciones_Programa().Cargado());
}
