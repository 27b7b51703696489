/*
 * Seeds members and diary rows through the data module's session, then marks which query fields
 * are visible and labels two of them before opening QryPpal. This order means the grid
 * PrepararGrid builds over ventana starts with that column layout and those rows. Each record
 * count PrepararGrid reports through its callback is appended to cuentas, where tests can read it
 * afterwards.
 */
#pragma once

// A diary folder with three members and five entries, and a table view over
// the diary query prepared as the modules prepare theirs.

#include "DiarioPrueba.h"
#include "engine/Campo.h"
#include "grids/TVistaTabla.h"
#include "grids/UtilGrid.h"

#include <QMenu>
#include <QWidget>

struct TVistaPrueba {
    TDiarioPrueba diario;
    QWidget ventana;
    QMenu menuRegistro;
    TVistaTabla *vista = nullptr;
    QList<int> cuentas; // record counts handed to the window

    TVistaPrueba()
    {
        Sesion &s = diario.dm->SesionBds();
        for (const char *m : {"Carla", "Ana", "Bruno", "Dora"})
            s.Ejecutar(QStringLiteral("insert into BdMiembros (sNombre, fPrueba) values (?, 0)"), {QString::fromLatin1(m)});
        // (date, description, member id, amount): Carla 1, Ana 2, Bruno 3, Dora 4 (no entries).
        const QList<std::tuple<const char *, const char *, int, int>> entradas = {
            {"2024-01-05 10:00:00", "Paseo", 2, 10}, {"2024-02-01 09:00:00", "Cena", 1, 25},
            {"2024-03-10 18:30:00", "Viaje", 2, 40}, {"2023-12-24 20:00:00", "Fiesta", 3, 5},
            {"2024-04-02 08:15:00", "Compra \"grande\"", 1, 0}};
        for (const auto &[fecha, nombre, miembro, entero] : entradas)
            s.Ejecutar(QStringLiteral("insert into BdPpal (Fecha, sNombre, pMiembro, Entero, fPrueba) values (?, ?, ?, ?, 0)"),
                       {QString::fromLatin1(fecha), QString::fromUtf8(nombre), miembro, entero});
        // QryPpal is used directly rather than through Diario(), because Diario() would open it
        // before visibility and labels are set.
        Dataset &qry = *diario.dm->QryPpal;
        const QStringList visibles{"Fecha", "sNombre", "sMiembro", "Entero"};
        // Every query field outside these four, the ids and test flag among them, is hidden.
        for (Campo *c : qry.Campos())
            c->Visible = visibles.contains(c->Nombre());
        qry.Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner_Etiqueta(QStringLiteral("Descripción"));
        qry.Campo_Por_Nombre(QStringLiteral("sMiembro"))->Poner_Etiqueta(QStringLiteral("Miembro"));
        qry.Abrir();
        menuRegistro.setObjectName(QStringLiteral("MenuRegistro"));
        TArgumentosMenu menu;
        menu.menuRegistro = &menuRegistro;
        menu.campoNotas = QStringLiteral("mNotas");
        // The count callback captures this. The QWidget member makes the fixture neither copyable
        // nor movable, so the captured pointer always names this fixture.
        vista = PrepararGrid(&ventana, &qry, QStringLiteral("cxGrid"), [this](int n) { cuentas << n; },
                             QStringLiteral("Diario"), QStringLiteral("sNombre"), QStringLiteral("Fecha"), {}, false, menu);
        ventana.resize(900, 500);
        vista->resize(900, 500);
    }
};
