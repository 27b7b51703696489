#pragma once

#include "core/Carpetas.h"
#include "core/FicheroOpciones.h"

#include <QSize>
#include <QtTest>

// Loads the program's settings from a new file in `carpeta`, the base folder.
inline void Preparar_Opciones(const QString &carpeta)
{
    QVERIFY(Fijar_Carpeta_Base(carpeta));
    TEntornoOpciones entorno;
    entorno.carpetaBase = carpeta;
    entorno.nombreEjecutable = QStringLiteral("KweQuillbook");
    entorno.textoVersion = QStringLiteral("1.00");
    entorno.pantalla = QSize(1024, 768);
    Opciones_Programa().Asignar_Entorno(entorno);
    bool nueva = false, obsoleta = false;
    Opciones_Programa().Leer_Opciones(nueva, obsoleta);
    QVERIFY(Opciones_Programa().Cargado());
}
