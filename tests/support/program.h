#pragma once
// The real program run with arguments, as a user runs it from a shell.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavek::test {

struct ProgramRun {
    int code;
    QString out, err;
};

inline ProgramRun runProgram(const QStringList &args, int timeoutMs = 120000)
{
    QProcess program;
    program.start(QStringLiteral(TAVEK_PROGRAM), args);
    program.waitForFinished(timeoutMs);
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

} // namespace tavek::test
