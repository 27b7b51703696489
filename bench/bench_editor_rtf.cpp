// A 300-page RTF document opened in the word processor, scrolled to its end
// and saved, against LibreOffice converting the same file to RTF, each as a
// whole process, in one run; the ratio is printed at the end.
//
//   bench_editor_rtf [--benchmark_min_time=...]

#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/PaginasDocumento.h"

#include "InformeTiempos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Each section starts a new page, so 300 sections give at least 300 pages.
constexpr int kSecciones = 300;

// Shared by main and the benchmarks: the folder where kq_editor_rtf is looked for, the folder
// holding the document, outputs and LibreOffice profile, and the RTF path.
QString carpetaBin;
QTemporaryDir tmp;
QString documento;

// One page's worth per section: a heading, paragraphs with bold and italic
// words, and a small table every tenth section.
void Escribir_Documento(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextCharFormat normal, negrita, cursiva;
    negrita.setFontWeight(QFont::Bold);
    cursiva.setFontItalic(true);
    const QString frase = QStringLiteral("The diary keeps what happened on each day, who was there and what was said. ");
    for (int s = 0; s < kSecciones; ++s) {
        QTextBlockFormat titulo;
        titulo.setHeadingLevel(2);
        // The first section stays on the first page; every later heading forces a page break.
        if (s > 0)
            titulo.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(titulo);
        c.insertText(QStringLiteral("Day %1").arg(s + 1), negrita);
        for (int p = 0; p < 5; ++p) {
            c.insertBlock(QTextBlockFormat());
            for (int f = 0; f < 5; ++f) {
                c.insertText(frase, normal);
                c.insertText(QStringLiteral("Note %1.%2 ").arg(s).arg(p), f % 2 ? negrita : cursiva);
            }
        }
        // Sections 9, 19, 29 and so on get a 3×3 table; i / 3 and i % 3 give row and column.
        if (s % 10 == 9) {
            QTextTable *t = c.insertTable(3, 3);
            for (int i = 0; i < 9; ++i)
                t->cellAt(i / 3, i % 3).firstCursorPosition().insertText(QStringLiteral("cell %1").arg(i));
            // insertTable leaves the cursor inside the table; moving to the end puts the next
            // heading after it.
            c.movePosition(QTextCursor::End);
        }
    }
}

// Times one whole process, start-up included, and returns milliseconds. The offscreen platform
// avoids needing a display, and HOME points into the temporary folder.
double Ejecutar(benchmark::State &state, const QString &programa, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("HOME"), tmp.path());
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    // A five-minute limit; a timeout, crash or non-zero exit marks the run as failed, but the
    // elapsed time is still returned.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        state.SkipWithError(qPrintable(programa + QStringLiteral(" failed")));
    return double(t.nsecsElapsed()) / 1e6;
}

void Medir(benchmark::State &state, const QString &programa, const QStringList &args)
{
    // SetIterationTime takes seconds, hence the division by 1000; with UseManualTime this is the
    // time reported.
    for (auto _ : state)
        state.SetIterationTime(Ejecutar(state, programa, args) / 1000);
}

QStringList Args_Soffice()
{
    // A profile under the temporary folder, shared by the untimed warm-up in main and every timed
    // conversion.
    return {QStringLiteral("-env:UserInstallation=file://") + tmp.filePath(QStringLiteral("perfil")),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
            QStringLiteral("--outdir"), tmp.filePath(QStringLiteral("soffice")), documento};
}

void BM_LibreOffice_Convertir(benchmark::State &state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    Medir(state, soffice, Args_Soffice());
}
BENCHMARK(BM_LibreOffice_Convertir)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_Editor_Abrir_Recorrer_Guardar(benchmark::State &state)
{
    Medir(state, QDir(carpetaBin).filePath(QStringLiteral("kq_editor_rtf")),
          {documento, tmp.filePath(QStringLiteral("guardado.rtf"))});
}
BENCHMARK(BM_Editor_Abrir_Recorrer_Guardar)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    carpetaBin = QCoreApplication::applicationDirPath();
    documento = tmp.filePath(QStringLiteral("diario.rtf"));
    QTextDocument doc;
    Escribir_Documento(doc);
    const QByteArray rtf = Escribir_Rtf(doc, TPropiedadesDocRtf());
    QFile f(documento);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        return 1;
    f.close();
    QPdfWriter pdf(tmp.filePath(QStringLiteral("paginas.pdf")));
    std::printf("Document: %lld bytes of RTF, %d pages\n", static_cast<long long>(rtf.size()),
                TPaginasDocumento(doc, TPropiedadesDocRtf(), pdf).Paginas());
    // LibreOffice's first start with a new profile builds the profile: not timed.
    if (const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice")); !soffice.isEmpty())
        QProcess::execute(soffice, Args_Soffice());

    benchmark::Initialize(&argc, argv);
    TInformeTiempos informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Takes the first run whose name begins with nombre, since the library appends suffixes to it;
    // 0.0 means the run is missing.
    const auto tiempo = [&](const std::string &nombre) {
        for (const auto &[clave, ms] : informe.tiempos)
            if (clave.rfind(nombre, 0) == 0)
                return ms;
        return 0.0;
    };
    const double base = tiempo("BM_LibreOffice_Convertir");
    const double editor = tiempo("BM_Editor_Abrir_Recorrer_Guardar");
    if (base > 0 && editor > 0)
        std::printf("editor / LibreOffice (whole processes): %.2f\n", editor / base);
    benchmark::Shutdown();
    return 0;
}
