#!/usr/bin/env python3
"""Writes the demo companion library's page and confirmation templates (Qt Designer files).

Controls carry their number in the dynamic property "controlId"; positions are absolute, as
the setup-type page moves its rows. Run once after changing a page; the files are kept in the
repository."""
from xml.sax.saxutils import escape

W, H = 500, 330
BACK = ('QPushButton', 12, (200, 290, 86, 28), '< &Back')
NEXT = ('QPushButton', 1, (292, 290, 86, 28), '&Next >')
CANCEL = ('QPushButton', 2, (398, 290, 86, 28), 'Cancel')
BEVEL = ('Bevel', 730, (10, 278, 480, 2), None)


def intro(text, height=40):
    return ('QLabel', 710, (20, 16, 460, height), text)


def widget(cls, number, geometry, text, extra):
    x, y, w, h = geometry
    props = [f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width>'
             f'<height>{h}</height></rect></property>']
    if text is not None:
        name = 'plainText' if cls == 'QPlainTextEdit' else 'text'
        props.append(f'<property name="{name}"><string>{escape(text)}</string></property>')
    if cls == 'QLabel':
        props.append('<property name="wordWrap"><bool>true</bool></property>')
        props.append('<property name="alignment"><set>Qt::AlignLeft|Qt::AlignTop</set></property>')
    for key, value in extra.items():
        if isinstance(value, bool):
            props.append(f'<property name="{key}"><bool>{str(value).lower()}</bool></property>')
        else:
            props.append(f'<property name="{key}"><number>{value}</number></property>')
    props.append(f'<property name="controlId" stdset="0"><number>{number}</number></property>')
    return (f'  <widget class="{cls}" name="item{number}">\n   ' + '\n   '.join(props) + '\n  </widget>\n')


def write(number, title, controls, size=(W, H)):
    body = ''
    for control in controls:
        cls, num, geometry, text = control[:4]
        extra = control[4] if len(control) > 4 else {}
        body += widget(cls, num, geometry, text, extra)
    bevel = any(c[0] == 'Bevel' for c in controls)
    custom = ('<customwidgets><customwidget><class>Bevel</class><extends>QWidget</extends>'
              '</customwidget></customwidgets>\n') if bevel else ''
    text = (f'<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n<class>Page{number}</class>\n'
            f'<widget class="QDialog" name="Page{number}">\n'
            f'  <property name="geometry"><rect><x>0</x><y>0</y><width>{size[0]}</width>'
            f'<height>{size[1]}</height></rect></property>\n'
            f'  <property name="windowTitle"><string>{escape(title)}</string></property>\n'
            f'{body}</widget>\n{custom}</ui>\n')
    with open(f'page{number}.ui', 'w') as f:
        f.write(text)


write(199, '%1 Setup', [intro('This program installs %1 on your computer.'),
                        ('QLabel', 720, (20, 70, 460, 24), 'Made by %1'), BEVEL, NEXT, CANCEL])
write(202, 'Licence', [intro('Please read the licence of %1.', 24),
                       ('QPlainTextEdit', 301, (20, 44, 460, 190), '', {'readOnly': True}),
                       ('QCheckBox', 25, (20, 244, 460, 24), 'I &accept the licence'),
                       BEVEL, BACK, ('QPushButton', 1, (292, 290, 86, 28), '&Next >', {'enabled': False}),
                       CANCEL])
write(204, 'User information', [('QLabel', 710, (20, 16, 460, 24), 'Who will use this program?'),
                                ('QLabel', 740, (20, 60, 120, 24), '&Name:'),
                                ('QLineEdit', 301, (150, 60, 320, 26), ''),
                                ('QLabel', 741, (20, 100, 120, 24), '&Company:'),
                                ('QLineEdit', 302, (150, 100, 320, 26), ''),
                                BEVEL, BACK, NEXT, CANCEL])
write(205, 'Installation folder', [intro('%1 will be installed in this folder. Choose another folder with '
                                         'Browse.'),
                                   ('QLineEdit', 715, (20, 80, 360, 26), ''),
                                   ('QPushButton', 196, (392, 79, 88, 28), 'B&rowse...'),
                                   BEVEL, BACK, NEXT, CANCEL])
rows = []
for i, y in enumerate((50, 100, 150, 200)):
    rows.append(('QRadioButton', 501 + i, (20, y, 150, 24), f'Type {i + 1}'))
    rows.append(('QLabel', 701 + i, (180, y + 4, 300, 40), ''))
write(206, 'Setup type', [('QLabel', 710, (20, 16, 460, 24), 'Choose the kind of installation.')] + rows +
      [('QLabel', 742, (20, 248, 80, 24), 'Folder:'),
       ('QLineEdit', 715, (100, 246, 380, 26), '', {'readOnly': True}),
       BEVEL, BACK, NEXT, CANCEL])
write(207, 'Components', [('QLabel', 710, (20, 10, 460, 20), 'Choose the components to install.'),
                          ('QListWidget', 401, (20, 36, 290, 205), None),
                          ('QLabel', 712, (322, 36, 160, 90), ''),
                          ('QLabel', 743, (322, 140, 90, 20), 'Required:'),
                          ('QLabel', 716, (412, 140, 70, 20), ''),
                          ('QLabel', 744, (322, 164, 90, 20), 'Free:'),
                          ('QLabel', 717, (412, 164, 70, 20), ''),
                          ('QLabel', 720, (20, 248, 290, 22), ''),
                          ('QPushButton', 20, (322, 213, 160, 28), '&Change...'),
                          BEVEL, BACK, NEXT, ('QPushButton', 13, (292, 290, 86, 28), 'OK'),
                          ('QPushButton', 3, (398, 290, 86, 28), 'Cancel')])
write(208, 'Program folder', [('QLabel', 710, (20, 10, 460, 24), 'Where should the program be found?'),
                              ('QLabel', 30, (20, 40, 460, 20), 'Program &folder:'),
                              ('QLabel', 31, (20, 40, 460, 20), 'The shortcuts go to:', {'visible': False}),
                              ('QLineEdit', 301, (20, 62, 460, 26), ''),
                              ('QCheckBox', 302, (20, 96, 460, 22), 'Entries in the &menu'),
                              ('QCheckBox', 303, (20, 120, 460, 22), 'Icons on the &desktop'),
                              ('QLabel', 400, (20, 150, 460, 20), '&Existing folders:'),
                              ('QListWidget', 401, (20, 172, 460, 96), None),
                              BEVEL, BACK, NEXT, CANCEL])
write(209, 'Ready to install', [('QLabel', 710, (20, 10, 460, 24), 'Setup is ready to install with these '
                                'settings:'),
                                ('QPlainTextEdit', 301, (20, 40, 460, 228), '', {'readOnly': True}),
                                BEVEL, BACK, ('QPushButton', 1, (292, 290, 86, 28), '&Install'), CANCEL])
write(210, 'Installing', [('QLabel', 1400, (20, 40, 460, 24), 'Please wait while the files are copied.'),
                          ('QLabel', 1425, (20, 40, 460, 24), 'Preparing...'),
                          ('QLabel', 1450, (20, 80, 460, 24), ''),
                          ('QProgressBar', 1500, (20, 120, 460, 24), None),
                          ('QPushButton', 2, (398, 290, 86, 28), 'Cancel', {'enabled': False})])
write(212, 'Restart', [('QLabel', 710, (20, 16, 460, 40), 'The computer must be restarted to finish the '
                        'installation.'),
                       ('QRadioButton', 512, (20, 80, 460, 24), '&Restart now'),
                       ('QRadioButton', 513, (20, 110, 460, 24), 'Restart &later'),
                       BEVEL, ('QPushButton', 1, (292, 290, 86, 28), '&Finish'), CANCEL])
write(213, 'Finished', [intro('%1 has been installed.'),
                        ('QLabel', 711, (20, 70, 460, 24), ''),
                        ('QCheckBox', 521, (20, 100, 460, 24), 'Start the program'),
                        ('QCheckBox', 522, (20, 130, 460, 24), 'Read the notes on %1'),
                        BEVEL, ('QPushButton', 1, (292, 290, 86, 28), '&Finish')])
write(214, 'Maintenance', [intro('Change or remove %1.'),
                           ('QRadioButton', 521, (20, 80, 460, 24), '&Add or remove components'),
                           ('QRadioButton', 522, (20, 110, 460, 24), '&Remove %1'),
                           BEVEL, NEXT, CANCEL])
write(215, 'Removing %1', [('QLabel', 700, (20, 16, 460, 40), '%1 is being removed.'),
                           ('QLabel', 701, (20, 70, 460, 24), 'Everything was removed.', {'visible': False}),
                           ('QLabel', 702, (20, 70, 460, 24), 'Some items could not be removed.',
                            {'visible': False}),
                           ('QProgressBar', 1500, (20, 120, 460, 24), None),
                           BEVEL, ('QPushButton', 1, (292, 290, 86, 28), 'OK', {'enabled': False}), CANCEL])
write(100, 'Setup', [('QLabel', 710, (20, 16, 320, 40), 'Do you want to cancel the installation of %1?'),
                     ('QPushButton', 1, (140, 70, 90, 28), '&Yes'), ('QPushButton', 2, (240, 70, 90, 28), '&No')],
      size=(350, 110))
write(101, 'Setup', [('QLabel', 101, (20, 16, 380, 40), 'The file %1 is read-only. Replace it?'),
                     ('QCheckBox', 100, (20, 60, 380, 22), '&Do not ask again'),
                     ('QPushButton', 6, (210, 92, 90, 28), '&Yes'), ('QPushButton', 7, (310, 92, 90, 28), '&No')],
      size=(420, 130))
