#pragma once

// Helpers of the settings windows' tests: a fresh base folder with a settings
// file, and modal windows answered by a script as they open.

#include "core/Carpetas.h"
#include "core/CanalAvisos.h"
#include "core/FicheroOpciones.h"
#include "tests/OpcionesPrueba.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `accion` on the next modal window once it shows (a window that
// `excepto` names is not the one awaited).
inline void En_Modal(std::function<void(QWidget *)> accion, QWidget *excepto = nullptr)
{
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, accion, excepto] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == excepto || !w->isVisible())
            return;
        t->stop();
        t->deleteLater();
        accion(w);
    });
    t->start();
}

// `valor` as `ancho` little-endian bytes, as the settings record stores it.
inline QByteArray Bytes_Le(qint64 valor, int ancho)
{
    QByteArray b;
    for (int i = 0; i < ancho; ++i)
        b.append(char(valor >> (8 * i) & 0xFF));
    return b;
}

inline void Pulsar(QWidget *ventana, const char *boton)
{
    auto *b = ventana->findChild<QPushButton *>(QLatin1String(boton));
    QVERIFY2(b, boton);
    b->click();
}

// Messages and questions of the windows, recorded; questions answered from a list (then Yes).
struct TCanalPrueba {
    QStringList avisos;
    QStringList preguntas;
    QList<bool> respuestas;

    TCanalPrueba()
    {
        TCanalAvisos::Instalar([this](const QString &, const QString &texto, int) { avisos << texto; },
                               [this](const QString &, const QString &texto, bool, int, int) {
                                   preguntas << texto;
                                   return respuestas.isEmpty() || respuestas.takeFirst();
                               });
    }
    ~TCanalPrueba() { TCanalAvisos::Instalar({}, {}); }
    void Limpiar()
    {
        avisos.clear();
        preguntas.clear();
        respuestas.clear();
    }
};
