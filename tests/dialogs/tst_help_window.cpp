// The help window opened by "Aide" (F1): the manual of the program's folder,
// a missing or broken manual, how it closes, one window however often it is
// asked for, and its caption from the language tables.

#include "dialogs/frm_tip.h"
#include "localisation/captions.h"
#include "platform/rtf_reader.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <optional>

using namespace testing;

// Qt Test case for the help window that the main window's help menu opens, and for the RTF manual
// it loads.
class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void showsTheManual();
    void unreadableManual_data();
    void unreadableManual();
    void closingKeys_data();
    void closingKeys();
    void helpTwiceIsOneWindow();
    void reopeningReadsTheManualAgain();
    void captionKey_data();
    void captionKey();
    void captionWithoutLanguageFile();
    void shippedManual_data();
    void shippedManual();
};

namespace {
// A short RTF document with a bold title and escaped accented letters; showsTheManual expects the
// escapes to come out as the plain text "Sidelune\nLe ciel étoilé.\n".
const QByteArray kManual("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Sidelune}\\par Le ciel \\'e9toil\\'e9.\\par}");

// Builds a manual of the given first words plus 400 numbered lines, long enough for the reader to
// need a vertical scroll bar.
QByteArray longManual(const QByteArray &firstWords)
{
    QByteArray rtf("{\\rtf1 " + firstWords + "\\par ");
    for (int i = 0; i < 400; ++i)
        rtf += "Ligne " + QByteArray::number(i) + "\\par ";
    return rtf + "}";
}

// Opens help as the menu does; the window it shows.
frmTip *openHelp(FormFixture &f)
{
    // Triggers the menu action as the user would; the form keeps the open window in helpWindow,
    // which becomes null once the window is deleted.
    f.form->mnu_help->trigger();
    return f.form->helpWindow;
}

void processDeletions()
{
    // Runs pending deleteLater deletions now, so guarded pointers to a closed window turn null
    // before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

void TestHelpWindow::showsTheManual()
{
    FormFixture f({{QStringLiteral("aide.rtf"), kManual}});
    // Entry 13 of FormTexts is the text expected later as the help window's title.
    f.tables.FormTexts[13] = QStringLiteral("Aide de Sidelune");
    giveEveryEntry(f.tables);
    f.form->show();
    frmTip *tip = openHelp(f);
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QVERIFY(!tip->isModal()); // the main window stays usable
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(tip->textbox->toPlainText(), QStringLiteral("Sidelune\nLe ciel étoilé.\n"));
    QVERIFY(tip->textbox->isReadOnly());
    QCOMPARE(tip->windowTitle(), QStringLiteral("Aide de Sidelune")); // after the document
    // The manual is read from aide.rtf in the program's folder.
    QCOMPARE(tip->helpFilePath(), f.folder.path() + QStringLiteral("/aide.rtf"));
    QVERIFY(tip->cmdOK->isDefault());
    QCOMPARE(tip->cmdOK->text(), QStringLiteral("OK"));
    // Only the close button is offered; minimise and maximise are absent.
    QVERIFY(tip->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!tip->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!tip->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestHelpWindow::unreadableManual_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content"); // with present false, "pipe": a named pipe in its place
    QTest::addColumn<QString>("message");
    // Each failure shows one OK-only message with an empty title, and the window still opens with
    // an empty document.
    QTest::newRow("missing") << false << QByteArray() << QStringLiteral("Fichier introuvable");
    QTest::newRow("not RTF") << true << QByteArray("Aide en texte simple")
                             << QStringLiteral("Format de fichier non valide");
    // Opening a named pipe would freeze the program until a writer came.
    QTest::newRow("a named pipe") << false << QByteArray("pipe") << QStringLiteral("Fichier introuvable");
}

void TestHelpWindow::unreadableManual()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    std::vector<std::pair<QString, QByteArray>> files;
    if (present)
        files.emplace_back(QStringLiteral("aide.rtf"), content);
    FormFixture f(files);
    std::optional<UnwrittenPipe> pipe;
    // Creates a named pipe at the manual's path; creation must succeed for the row to mean
    // anything.
    if (!present && content == "pipe")
        QVERIFY(pipe.emplace(f.path(QStringLiteral("aide.rtf"))).created());
    f.tables.FormTexts[13] = QStringLiteral("never used");
    giveEveryEntry(f.tables);
    QPointer<frmTip> tip = openHelp(f);

    QVERIFY(!pipe || !pipe->released());
    QCOMPARE(f.dialogs.messages(), QStringList{message});
    QCOMPARE(f.dialogs.shown[0].style, MsgBoxStyle::OkOnly);
    QVERIFY(f.dialogs.shown[0].title.isEmpty());
    QVERIFY(tip && tip->isVisible());
    QVERIFY(tip->textbox->document()->isEmpty());
    // The load ended at the failure: the caption was not taken.
    QCOMPARE(tip->windowTitle(), QStringLiteral("Aide"));

    // Clicking OK closes the window and schedules its deletion; no second message follows.
    QTest::mouseClick(tip->cmdOK, Qt::LeftButton);
    processDeletions();
    QVERIFY(tip.isNull());
    QCOMPARE(f.dialogs.messageCount(), 1);
}

void TestHelpWindow::closingKeys_data()
{
    QTest::addColumn<int>("key");
    // Return, keypad Enter and Escape each close the window.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestHelpWindow::closingKeys()
{
    QFETCH(int, key);
    FormFixture f({{QStringLiteral("aide.rtf"), kManual}});
    QPointer<frmTip> tip = openHelp(f);
    tip->textbox->setFocus();
    // The reader holds the focus; the key must still reach the window's button.
    QTest::keyClick(tip->textbox->viewport(), Qt::Key(key));
    processDeletions();
    QVERIFY(tip.isNull());
    // Closing also clears the form's pointer, so the next request builds a fresh window.
    QVERIFY(f.form->helpWindow.isNull());
}

void TestHelpWindow::helpTwiceIsOneWindow()
{
    FormFixture f({{QStringLiteral("aide.rtf"), longManual("Premier")}});
    f.form->show();
    frmTip *tip = openHelp(f);
    QScrollBar *scroll = tip->textbox->verticalScrollBar();
    // Waits until layout has given the scroll bar a range, so the scroll position below is real.
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();

    // The file changes on disk before the second request, so reading it again would show "Second".
    writeFile(f.path(QStringLiteral("aide.rtf")), longManual("Second"));
    // A second request returns the same window, with its scroll position and text unchanged.
    QCOMPARE(openHelp(f), tip);
    QCOMPARE(f.form->findChildren<frmTip *>().size(), 1);
    QCOMPARE(scroll->value(), position);
    QVERIFY(tip->textbox->toPlainText().startsWith(QStringLiteral("Premier"))); // not read again
    QVERIFY(tip->isVisible());
    QVERIFY(f.dialogs.shown.empty());
}

void TestHelpWindow::reopeningReadsTheManualAgain()
{
    FormFixture f({{QStringLiteral("aide.rtf"), longManual("Premier")}});
    // The first window is closed and deleted before the manual is rewritten.
    QPointer<frmTip> first = openHelp(f);
    first->close();
    processDeletions();
    QVERIFY(first.isNull());

    writeFile(f.path(QStringLiteral("aide.rtf")), longManual("Second"));
    frmTip *second = openHelp(f);
    QVERIFY(second);
    QVERIFY(second->textbox->toPlainText().startsWith(QStringLiteral("Second")));
    // The new window reads the changed file and starts scrolled to the top.
    QCOMPARE(second->textbox->verticalScrollBar()->value(), 0);
}

void TestHelpWindow::captionKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    // Only the key "aide" sets the caption; with every entry set to F plus its index, the title
    // shows that entry 13 was used.
    QTest::newRow("aide") << "aide" << "F13";
    QTest::newRow("Aide") << "Aide" << "design";
    QTest::newRow("Form") << "Form" << "design"; // no main window to caption either
    QTest::newRow("Config") << "Config" << "design";
}

void TestHelpWindow::captionKey()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QTemporaryDir folder;
    LanguageTables tables;
    // Entry 0 is left unset; each other entry holds "F" followed by its index.
    for (size_t i = 1; i < tables.FormTexts.size(); ++i)
        tables.FormTexts[i] = QStringLiteral("F%1").arg(i);
    giveEveryEntry(tables);
    frmTip tip(folder.path(), nullptr, &tables);
    tip.setWindowTitle(QStringLiteral("design"));
    CaptionTargets targets;
    targets.tip = &tip;
    ApplyCaptions(key, tables, targets);
    QCOMPARE(tip.windowTitle(), caption);
    // Applying captions must leave every message text empty.
    for (const QString &message : tables.MessageTexts)
        QVERIFY(message.isEmpty());
}

void TestHelpWindow::captionWithoutLanguageFile()
{
    // Not a line of the language file could be read: the help window keeps
    // its own caption, as the main window and the other dialogs do.
    FormFixture f({{QStringLiteral("aide.rtf"), kManual}});
    frmTip *tip = openHelp(f);
    QVERIFY(tip);
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(tip->textbox->toPlainText(), QStringLiteral("Sidelune\nLe ciel étoilé.\n"));
    // Without language entries the designed title "Aide" is kept, and the manual still loads.
    QCOMPARE(tip->windowTitle(), QStringLiteral("Aide"));
}

void TestHelpWindow::shippedManual_data()
{
    QTest::addColumn<QString>("passage");
    // Accents written as \'hh in the document's code page come out right.
    QTest::newRow("chapter 1") << QStringLiteral("Ce que fait Sidelune");
    QTest::newRow("chapter 3") << QStringLiteral("Le déroulement d'un travail");
    QTest::newRow("chapter 4") << QStringLiteral("Les étalonnages");
    QTest::newRow("chapter 5") << QStringLiteral("Les fichiers");
    QTest::newRow("FITS among the formats") << QStringLiteral("TIFF ou FITS (.fit, .fits, .fts");
    QTest::newRow("the catalogue's three sources") << QStringLiteral("D'où vient le catalogue");
    // A configuration kept on one field gave no solution on a field 25° further north.
    QTest::newRow("Corr Asd for each field") << QStringLiteral("Corr Asd = Corr Dec × cos δ");
    QTest::newRow("a configuration holds at its declination")
        << QStringLiteral("n'est juste que pour la déclinaison à laquelle elle a été faite");
}

void TestHelpWindow::shippedManual()
{
    QFETCH(QString, passage);
    // QFINDTESTDATA resolves the path relative to the test's source and returns an empty string
    // when the file is missing.
    const QString path = QFINDTESTDATA("../../resources/aide.rtf");
    QVERIFY2(!path.isEmpty(), "resources/aide.rtf not found");
    QTextDocument document;
    loadRtfFile(path, document);
    const QString text = document.toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Sidelune\n")));
    QVERIFY2(text.contains(passage), qPrintable(passage));
    // No backslash, brace or replacement character may remain, so every control word and escape
    // was consumed and decoded.
    QVERIFY(!text.contains(u'\\'));
    QVERIFY(!text.contains(u'{'));
    QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
    const QTextCursor title = document.find(QStringLiteral("Sidelune"));
    QVERIFY(title.charFormat().fontWeight() >= QFont::Bold);
    // The mask keeps only the horizontal alignment flags, so vertical flags cannot spoil the
    // comparison.
    QCOMPARE(int(title.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
}

// Uses QTEST_MAIN, which creates an application object, because these tests create widgets.
QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
