/*
 * Binds each line of a job file to one control by its place in a vector: projectLines and
 * defaultsLines give that order, and the readers and the writer walk the same vector, so a written
 * file reads back into the same controls. Changing an order changes the file format.
 */
#include "main_window/job_lines.h"

#include "main_window/field_input.h"
#include "main_window/form1.h"
#include "platform/check_value.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

QString JobLine::value() const
{
    // The factory functions set exactly one pointer, which decides the kind of line.
    if (edit_)
        return edit_->text();
    if (label_)
        return label_->text();
    return QString::number(checkValueOf(check_->checkState()));
}

namespace {
// A check box line as its value: 0, 1 or 2.
int checkLineValue(const QString &line)
{
    // CInt rejects a line that is no number; the range test rejects one such as 3 or -1.
    const int state = CInt(line);
    if (state < 0 || state > 2)
        throw Failure(FailureCode::InvalidPropertyValue);
    return state;
}
} // namespace

void JobLine::store(const QString &line) const
{
    if (edit_)
        setTextWhole(edit_, line);
    else if (label_)
        label_->setText(line);
    else
        check_->setCheckState(checkStateOf(checkLineValue(line)));
}

void JobLine::check(const QString &line) const
{
    // Text and label lines accept any string, so only a check box line can fail.
    if (check_)
        checkLineValue(line);
}

std::vector<JobLine> projectLines(const Form1 &f)
{
    // Seventeen entries, in the order of the project file's lines.
    return {JobLine::text(f.txt_calcul),     JobLine::text(f.txt_corrasd), JobLine::text(f.txt_corrdec),
            JobLine::text(f.txt_dec[0]),     JobLine::text(f.txt_dec[1]),  JobLine::text(f.txt_dec[2]),
            JobLine::signLabel(f.txt_dec_sign_show[0]),
            JobLine::text(f.txt_distance),   JobLine::text(f.txt_epoch),   JobLine::text(f.txt_mag),
            JobLine::text(f.txt_mag2),       JobLine::text(f.txt_ra[0]),   JobLine::text(f.txt_ra[1]),
            JobLine::text(f.txt_ra[2]),      JobLine::text(f.txt_tolerance), JobLine::text(f.txt_url),
            JobLine::checkBox(f.CheckDecideur)};
}

std::vector<JobLine> defaultsLines(const Form1 &f)
{
    // Nine entries, the project's fields without the coordinates and epoch.
    return {JobLine::text(f.txt_calcul),  JobLine::text(f.txt_corrasd), JobLine::text(f.txt_corrdec),
            JobLine::text(f.txt_distance), JobLine::text(f.txt_mag),    JobLine::text(f.txt_mag2),
            JobLine::text(f.txt_tolerance), JobLine::text(f.txt_url),   JobLine::checkBox(f.CheckDecideur)};
}

void readJobLinesKeepingWhatWasRead(const QString &path, const std::vector<JobLine> &lines)
{
    TextFileReader file(path);
    // A short file or bad line throws here, after the earlier controls were already filled.
    for (const JobLine &line : lines)
        line.store(file.readLine());
}

void readJobLinesCheckedFirst(const QString &path, const std::vector<JobLine> &lines)
{
    QStringList read;
    {
        // Closed at the end of this block, before anything is stored.
        TextFileReader file(path);
        for (const JobLine &line : lines) {
            read << file.readLine();
            line.check(read.back());
        }
    }
    // Reached only when every line was read and checked.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].store(read[qsizetype(i)]);
}

void writeJobLines(const QString &path, const std::vector<JobLine> &lines)
{
    QStringList values;
    for (const JobLine &line : lines)
        values << line.value();
    // One line per entry, in the vector's order.
    writeTextLines(path, values);
}
