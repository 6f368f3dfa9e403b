// Outside the windows a connect() is no handler of a user action: not checked.
void watch(QProcess *process)
{
    QObject::connect(process, &QProcess::finished, process, [process] { process->close(); });
}
