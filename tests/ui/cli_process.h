#pragma once

// lumora-cli run from the GUI tests that compare the window with it; their targets define
// LUMORA_CLI_PATH.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lumora::testing {

// What lumora-cli did: whether it ended by itself in the time allowed with exit status 0, and
// what it wrote to its standard output and standard error.
struct cli_outcome {
    bool succeeded = false;
    QByteArray output;
    QByteArray errors;
};

// Runs lumora-cli with arguments in directory and waits for it, at most timeout_ms.
inline cli_outcome run_cli(const QString& directory, const QStringList& arguments,
                           int timeout_ms = 60000) {
    QProcess cli;
    cli.setWorkingDirectory(directory);
    cli.start(QStringLiteral(LUMORA_CLI_PATH), arguments);
    const bool ended = cli.waitForFinished(timeout_ms) && cli.exitStatus() == QProcess::NormalExit;
    return {ended && cli.exitCode() == 0, cli.readAllStandardOutput(), cli.readAllStandardError()};
}

// The bytes of the file at path; empty when it cannot be read.
inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace lumora::testing
