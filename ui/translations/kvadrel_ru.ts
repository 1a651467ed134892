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
<context>
    <name>kvadrel::ui::FmOzi</name>
    <message>
        <source>Ozi-Properties</source>
        <translation>Свойства точек OziExplorer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>kvadrel::ui::MySist</name>
    <message>
        <source>New system grid</source>
        <translation>Новая система координат</translation>
    </message>
    <message>
        <source>&amp;Load ini-file</source>
        <translation>&amp;Загрузить список СК…</translation>
    </message>
    <message>
        <source>Load from Kvadrel.ini</source>
        <translation>Взять систему из списка СК (файл ini)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Datum:</source>
        <translation>Эллипсоид:</translation>
    </message>
    <message>
        <source>C.Meridian</source>
        <translation>Осевой меридиан:</translation>
    </message>
    <message>
        <source>False East.                                           m</source>
        <translation>Смещение по Y (м):</translation>
    </message>
    <message>
        <source>False North.                                         m</source>
        <translation>Смещение по X (м):</translation>
    </message>
    <message>
        <source>№ zone</source>
        <translation>№ зоны:</translation>
    </message>
    <message>
        <source>(*.ini);;All (*.*)</source>
        <translation>Списки СК (*.ini);;Все файлы (*.*)</translation>
    </message>
</context>
<context>
    <name>kvadrel::ui::Param7</name>
    <message>
        <source>Krassovsky</source>
        <translation>Красовского</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>kvadrel::ui::Param_Ell</name>
    <message>
        <source>Krassovsky</source>
        <translation>Красовского</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>kvadrel::ui::Trans_ini</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;New &gt;&gt;</source>
        <translation>&amp;Новая &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; &amp;Add</source>
        <translation>&lt;&lt; &amp;Добавить</translation>
    </message>
    <message>
        <source>&amp;Del</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Centr.Meridian   = 
False East  (dY) = 
False North (dX) =
Type projection:
№ zone      = 
Comment:</source>
        <translation>Осевой меридиан = 
Смещение по Y (dY) = 
Смещение по X (dX) =
Тип проекции:
№ зоны = 
Комментарий:</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>Название: </translation>
    </message>
    <message>
        <source>C.Meridian   = </source>
        <translation>Осевой меридиан = </translation>
    </message>
    <message>
        <source>False East  = </source>
        <translation>Смещение по Y = </translation>
    </message>
    <message>
        <source>False North =</source>
        <translation>Смещение по X =</translation>
    </message>
    <message>
        <source>Type project.:</source>
        <translation>Тип проекции:</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Название:</translation>
    </message>
</context>
</TS>
