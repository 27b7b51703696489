/*
 * Registers the "idioma" command, which reads a language-table source text and writes the built
 * table file. A wrong argument count gives status 2; a failed read or build prints its error and
 * gives 1.
 */
#include "kqtool/Comando.h"

#include "data/TablaIdioma.h"

#include <cstdio>

// kqtool idioma <source.txt> <table_eng.dat>: builds the language table.
static RegistroComando registro({
    QStringLiteral("idioma"),
    QStringLiteral("<source.txt> <table_eng.dat>  build the language table from its source"),
    [](const QStringList &args) {
        if (args.size() != 2) {
            std::fprintf(stderr, "usage: kqtool idioma <source.txt> <table_eng.dat>\n");
            return 2;
        }
        QString error;
        const auto filas = TTablaIdioma::Leer_Fuente(args[0], &error);
        // Construir runs only when the source produced rows; the error printed is the one from
        // whichever step failed.
        if (!filas || !TTablaIdioma::Construir(*filas, args[1], &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    },
});
