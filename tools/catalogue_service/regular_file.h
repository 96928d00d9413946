#pragma once
// Opening the files the service is given (star lists, extracts, index files)
// without hanging on a named pipe: the file is opened without waiting for a
// writer and checked as a regular file on the open descriptor.

#include <QFile>
#include <QString>

namespace catalogue {

// Opens `path` for reading into `file`; on failure says why ("no such file",
// "cannot be read (Permission denied)", "a named pipe, not a regular file")
// and leaves `file` closed.
bool openRegularFile(QFile &file, const QString &path, QString *why);

} // namespace catalogue
