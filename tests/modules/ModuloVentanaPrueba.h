#pragma once

// A module window and its surroundings on a fresh data folder: the data
// module, the shared services form, the look-up lists and the message
// channel, recorded; and a way to act on a modal window once it shows.

#include "../grids/DiarioPrueba.h"
#include "core/ReporteErrores.h"
#include "modules/ListasAuxiliares.h"
#include "services/FormComun.h"
#include "widgets/tFormMdi.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

template <typename TModulo>
struct TModuloVentanaPrueba {
    TDiarioPrueba diario;
    TAvisosGrabados avisos;
    TFormComun comun;
    std::unique_ptr<TModulo> modulo;

    explicit TModuloVentanaPrueba(const TDiarioPrueba::TCrearDatos &crear = {}) : diario(crear)
    {
        tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion f) { return diario.dm->Dataset_Funcion(int(f)); };
        Instalar_Listas_Auxiliares();
    }
    ~TModuloVentanaPrueba()
    {
        modulo.reset();
        tFormMdi::Dataset_De_Funcion() = nullptr;
        tFormMdi::Abrir_Contacto() = nullptr;
    }
    Sesion &S() { return diario.dm->SesionBds(); }
    QVariantList Fila(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas.value(0); }
    int Contar(const QString &sql, const QVariantList &p = {}) { return Fila(sql, p).value(0).toInt(); }

    void Abrir()
    {
        modulo = std::make_unique<TModulo>(nullptr, diario.dm.get());
        tFormMdi::Poner_Activo(modulo.get());
        modulo->resize(900, 700);
        modulo->show();
        QVERIFY(QTest::qWaitForWindowExposed(modulo.get()));
        modulo->Actualizar_Acciones(-1);
        QCoreApplication::processEvents();
    }
};

template <typename T>
T *Parte(QWidget *w, const char *nombre)
{
    auto *p = w->findChild<T *>(QLatin1String(nombre));
    if (!p)
        qFatal("missing part %s", nombre);
    return p;
}

// Runs `paso` once on the first visible window of class T with `titulo`
// (any title when empty); a modal one is shown by code that does not return
// until it closes. `visto` tells it ran.
template <typename T>
QPointer<QTimer> Al_Mostrar_Ventana(QObject *dueno, bool &visto, std::function<void(T *)> paso, const QString &titulo = {})
{
    visto = false;
    auto *t = new QTimer(dueno);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, dueno, [t, &visto, paso, titulo] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *v = qobject_cast<T *>(w);
            if (!v || !v->isVisible() || (!titulo.isEmpty() && v->windowTitle() != titulo))
                continue;
            t->stop();
            t->deleteLater();
            visto = true;
            paso(v);
            // A step that failed half-way must not leave the modal loop running.
            if (v->isVisible())
                v->hide();
            return;
        }
    });
    t->start();
    return t;
}
