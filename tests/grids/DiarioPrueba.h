#pragma once

// A local data folder with diary entries, opened through the data module, and
// the messages shown recorded.

#include "../data/CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Dataset.h"

#include <functional>
#include <memory>

class TInterfazDiario : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("prueba"); }
    void Esperar(int) override {}
};

struct TDiarioPrueba {
    // Makes the data module once the data layer's interface is in place.
    using TCrearDatos = std::function<std::unique_ptr<TFormModuloDatos>()>;

    QTemporaryDir dir;
    TInterfazDiario interfaz;
    std::unique_ptr<TFormModuloDatos> dm;

    // A fresh local folder with its tables, or the data module `crear` makes (a server's).
    explicit TDiarioPrueba(const TCrearDatos &crear = {})
    {
        if (!crear)
            Crear_Tablas(dir.path());
        Poner_Interfaz_Datos(&interfaz);
        dm = crear ? crear() : std::make_unique<TFormModuloDatos>(dir.path(), false);
    }
    ~TDiarioPrueba()
    {
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    void Anotar(const QString &descripcion, const QString &fecha = QStringLiteral("2024-03-01 10:00:00"))
    {
        dm->SesionBds().Ejecutar(QStringLiteral("insert into BdPpal (Fecha, sNombre, fPrueba) values (?, ?, 0)"),
                                 {fecha, descripcion});
    }
    // `n` entries "Entry 1" .. "Entry n", one per minute, in one statement.
    void Anotar_Muchas(int n)
    {
        dm->SesionBds().Ejecutar(
            QStringLiteral("insert into BdPpal (Fecha, sNombre, fPrueba) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                           "select datetime('2020-01-01 00:00:00', '+' || i || ' minutes'), 'Entry ' || i, 0 from n"),
            {n});
    }
    Dataset &Diario()
    {
        if (!dm->QryPpal->Activo())
            dm->QryPpal->Abrir();
        return *dm->QryPpal;
    }
};
