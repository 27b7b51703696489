/*
 * Tests the stack of saved cursors. Cursor_Espera pushes a shape, with a limit of twenty.
 * Restaurar_Cursor goes back to the previous shape, and once the stack is empty it shows the arrow
 * with no override cursor. Reiniciar_Cursor empties the stack, and TCursorEspera pushes on
 * construction and restores on destruction.
 */
#include "widgets/CursorEspera.h"

#include <QtTest>

#include <stdexcept>

class TstCursorEspera : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Without this, a failing test that left cursors pushed would throw off the next test's
        // counts.
        Reiniciar_Cursor();
    }

    void pilaDeVeinte()
    {
        Cursor_Espera(Qt::CrossCursor);
        for (int i = 0; i < 19; ++i)
            Cursor_Espera(i % 2 ? Qt::WaitCursor : kCursorBaseDatos);
        QCOMPARE(Cursores_Guardados(), 20);
        const Qt::CursorShape cima = Cursor_Actual();
        Cursor_Espera(Qt::IBeamCursor); // the 21st changes nothing
        QCOMPARE(Cursor_Actual(), cima);
        QCOMPARE(Cursores_Guardados(), 20);
        // Nineteen restores uncover the first pushed shape; one more empties the stack.
        for (int i = 0; i < 19; ++i)
            Restaurar_Cursor();
        QCOMPARE(Cursor_Actual(), Qt::CrossCursor);
        Restaurar_Cursor();
        QCOMPARE(Cursor_Actual(), Qt::ArrowCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void restaurarSinGuardadosMuestraElNormal()
    {
        // A shape given to Reiniciar_Cursor is shown without being saved, so the count stays zero.
        Reiniciar_Cursor(Qt::WaitCursor);
        QCOMPARE(Cursor_Actual(), Qt::WaitCursor);
        QCOMPARE(Cursores_Guardados(), 0);
        Restaurar_Cursor();
        QCOMPARE(Cursor_Actual(), Qt::ArrowCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void reiniciarOlvidaLosGuardados()
    {
        Cursor_Espera();
        Cursor_Espera(kCursorBaseDatos);
        Reiniciar_Cursor(Qt::ArrowCursor);
        QCOMPARE(Cursores_Guardados(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void guardiaRestauraTambienConExcepcion()
    {
        Cursor_Espera(Qt::CrossCursor);
        try {
            TCursorEspera espera;
            QCOMPARE(Cursor_Actual(), Qt::WaitCursor);
            // The exception still destroys the guard, giving back CrossCursor with one saved
            // entry.
            throw std::runtime_error("fails half-way");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(Cursor_Actual(), Qt::CrossCursor);
        QCOMPARE(Cursores_Guardados(), 1);
    }

    // A guard refused at the limit must leave the others' cursors alone.
    void guardiaEnElLimite()
    {
        for (int i = 0; i < 20; ++i)
            Cursor_Espera(i == 19 ? Qt::CrossCursor : Qt::WaitCursor);
        {
            // The stack is full, so the guard pushes nothing, and its destructor must not pop the
            // CrossCursor pushed before it.
            TCursorEspera espera(Qt::IBeamCursor);
            QCOMPARE(Cursor_Actual(), Qt::CrossCursor);
        }
        QCOMPARE(Cursores_Guardados(), 20);
        QCOMPARE(Cursor_Actual(), Qt::CrossCursor);
    }
};

QTEST_MAIN(TstCursorEspera)
#include "tst_CursorEspera.moc"
