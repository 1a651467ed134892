<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>kvadrel::ui::Form1</name>
    <message>
        <source>New...</source>
        <translation>Новая...</translation>
    </message>
    <message>
        <source> New...</source>
        <translation> Новая...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Создать</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>Со&amp;хранить</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Сохранить &amp;как...</translation>
    </message>
    <message>
        <source>Save &amp;Results</source>
        <translation>Сохранить &amp;результаты</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation>Ф&amp;ормат</translation>
    </message>
    <message>
        <source>&amp;Ashtech Report</source>
        <translation>Отчёт &amp;Ashtech</translation>
    </message>
    <message>
        <source>&amp;Trimble Report</source>
        <translation>Отчёт &amp;Trimble</translation>
    </message>
    <message>
        <source>gg.ggg (for ArcView)</source>
        <translation>gg.ggg (для ArcView)</translation>
    </message>
    <message>
        <source>Format &amp;OziExplorer</source>
        <translation>Формат &amp;OziExplorer</translation>
    </message>
    <message>
        <source>&amp;Tasks</source>
        <translation>&amp;Задачи</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>(*.txt)</source>
        <translation>Списки точек (*.txt)</translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>(*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>Текстовый файл (*.txt)</translation>
    </message>
    <message>
        <source>All.file (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
</context>
</TS>
