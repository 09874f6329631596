/*
 * Builds the window that shows the FAQ: one plain-text box with a vertical scroll bar that is
 * always on, inside a frame of fixed size that sits near the top centre of the screen once loaded.
 * Text goes in and out through the richtext conversions. The FAQ itself is a static list of lines,
 * built on first request.
 */
#include "shell/zcForm.h"

#include <QPlainTextEdit>

#include "platform/TabStops.h"
#include "shell/FixedWindow.h"
#include "shell/RichTextBox.h"

zcForm::zcForm() : FormBase(QString::fromLatin1(Name))
{
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Sizes are in twips and converted by platform::twips, so the box starts 120 twips in from the
    // top-left corner of a 7485 by 5730 twip client area.
    Text1->setGeometry(platform::twips(120), platform::twips(120), platform::twips(7215),
                       platform::twips(5415));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(QFont(QStringLiteral("隶书"), 12));
    platform::keepTabStops(Text1);
    resize(platform::twips(7485), platform::twips(5730));
}

void zcForm::Form_Load()
{
    // left is half the screen width in twips less 3390; on a 15360-twip screen that is 7680 - 3390
    // = 4290. Show runs first, and fixFrame and moveTo then act on the window already shown.
    const int left = qRound(platform::screenWidthTwips() * 0.5 - 3390);
    const int top = qRound(platform::screenHeightTwips() * 0.05);
    Show();
    fixedwindow::fixFrame(this, 7485, 5730);
    fixedwindow::moveTo(this, left, top);
}

QString zcForm::text() const
{
    // toRawText keeps the document's own paragraph separators, and richtext::fromWidget converts
    // them on the way out.
    return richtext::fromWidget(Text1->document()->toRawText());
}

void zcForm::setText(const QString& text)
{
    Text1->setPlainText(richtext::toWidget(text));
}

void zcForm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    // When the form lives in a sub-window, that frame gets the same title.
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}

const QStringList& zcForm::faqLines()
{
    // Built once, on the first call, from UTF-16 literals; later calls return the same list.
    static const QStringList lines = [] {
        const char16_t* const text[] = {
            u"    1. 当程序较长（大于1400行）时编译死机，不知何故？",
            u"",
            u"    答：Ostrelin允许汇编的程序最大长度为64KB(目标代码)。",
            u"    上述情况出现的原因可能是源程序中使用的标号数目太多，Ostrelin原来设计的标号数目最大为256，当源程序中使用的标号数目大于256时就会出现上述情况，在V2.5.2版本中会将标号长度改为1024。",
            u"",
            u"    2. 该集成环境生成的 .BIN 文件能否直接用于写片？",
            u"",
            u"    答：将目标代码写入芯片是由编程器来完成的，一般的通用编程器都能支持多种不同的目标代码文件格式。",
            u"    如：二进制格式  （binary）  文件后缀为 .bin",
            u"        intel十六进制格式       文件后缀为 .hex",
            u"        motorola十六进制格式    文件后缀为 .hex  等",
            u"    在编程器软件的打开文件操作时，可以选择要打开的目标代码文件格式。",
            u"",
            u"    Ostrelin生成的 .BIN 文件就是二进制格式（binary）的目标代码文件，如果你的编程器不支持二进制格式，你可以借助于[辅助工具]-[目标代码转换]-[bin to hex]将二进制格式的目标代码文件转换为intel十六进制格式的目标代码文件。",
            u"",
            u"    3. 该集成环境不能对内部位寻址区位地址进行位定义。",
            u"",
            u"    答：Ostrelin可以使用定义变量的方式进行位定义，格式为：",
            u"        变量 EQU 操作数",
            u"    本软件汇编识别的变量可以是字节变量，也可以是位变量。",
        };
        QStringList l;
        for (const char16_t* t : text)
            l << QString::fromUtf16(t);
        return l;
    }();
    return lines;
}
