#!/usr/bin/env python3
"""scripts/check-rooms on small trees: an include that runs down passes, one that runs up, or
sideways between rooms of the same level, fails and names the file and line; so does a class of
Classes/ looked up by its name or an action sent by its selector text."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-rooms')


def run(files):
    tmp = os.environ.get('TAMBLOR_TEST_TMP')
    if tmp:
        os.makedirs(tmp, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=tmp) as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckRoomsTest(unittest.TestCase):
    def test_includes_down_and_within_a_room_pass(self):
        code, out = run({
            'Classes/Model/Folder.h': '#pragma once\n',
            'Classes/Browsing/Grid.h': '#pragma once\n#include "Classes/Model/Folder.h"\n',
            'Classes/Import/Picker.cpp': '#include "Classes/Browsing/Grid.h"\n#include "Platform/UIKit/View.h"\n',
            'Classes/Frame/Frame.cpp': '#include "Classes/Import/Picker.h"\n#include "External/libraries/MediaItems/File.h"\n',
            'Classes/Sync/Share.cpp': '#include "Classes/Browsing/Grid.h"\n#include "Classes/TBSync/TBSync.h"\n',
            'Classes/Settings/Usage.h': '#include "Classes/Sync/Share.h"\n#include "Classes/Streaming/Root.h"\n',
            'External/libraries/MediaItems/File.cpp':
                '#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"\n',
            'External/Pellomar/PellomarData/XMLParse.cpp': '#include "External/libraries/MediaItems/File.h"\n',
        })
        self.assertEqual((code, out), (0, ''))

    def test_an_upward_include_fails_with_its_place(self):
        cases = [
            ('Classes/Browsing/Toolbar.cpp', '#include "Classes/Frame/OstrelAppDelegate.h"\n', 'room browsing', 'room frame'),
            ('Classes/Model/QNSettings.cpp', '\n  #  include "Classes/Keypads/Shared/Skellow.h"\n', 'room model', 'room keypads'),
            ('Classes/Browsing/Share.cpp', '#include "Classes/Sync/TBSyncMediaViewController.h"\n', 'room browsing',
             'room sync'),
            ('Classes/Viewer/QNPhotoModalViewController.cpp', '#include "Classes/Browsing/CollectionCell.h"\n',
             'room viewer', 'room browsing'),
            ('Classes/Viewer/QNViewerViewController.cpp', '#include "Classes/Browsing/MailComposerViewController.h"\n',
             'room viewer', 'room browsing'),
            ('Classes/Browsing/SafeMediaViewController+Adding.cpp', '#include "Classes/Import/USBImportViewController.h"\n',
             'room browsing', 'room import'),
            ('Classes/Streaming/Root.cpp', '#include "Classes/Keypads/Login.h"\n', 'room streaming', 'room keypads'),
            ('External/Pellomar/PellomarData/XMLParse.cpp',
             '#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"\n', 'room pellomar',
             'room ext_hxmediaplayer'),
            ('External/libraries/MediaItems/File.cpp', '#include "External/Pellomar/PellomarData/InterfaceEngine.h"\n',
             'room ext_mediaitems', 'room pellomar'),
            ('External/libraries/Core/Device.cpp', '#include "Classes/Model/Folder.h"\n', 'room ext_core', 'room model'),
        ]
        for path, text, source, target in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                line = 2 if text.startswith('\n') else 1
                self.assertIn(f'{path}:{line}: {source} includes', out)
                self.assertIn(f'of {target}', out)

    def test_rooms_of_one_level_do_not_include_each_other(self):
        cases = [
            ('Classes/Info Slides/Slide.cpp', '#include "Classes/LayeredNavigationController/AppFrame.h"\n', 'info_slides'),
            ('Classes/Sync/Share.cpp', '#include "Classes/Streaming/StreamViewController.h"\n', 'sync'),
            ('Classes/Streaming/Root.cpp', '#include "Classes/Sync/TBSyncQuotaView.h"\n', 'streaming'),
            ('Classes/Import/Picker.cpp', '#include "Classes/Sync/TBSyncQuotaView.h"\n', 'import'),
            ('Classes/Sync/Share.cpp', '#include "Classes/Import/AssetImportManager.h"\n', 'sync'),
        ]
        for path, text, room in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                self.assertIn(f'room {room} includes', out)

    def test_a_class_by_name_or_an_action_by_selector_text_fails(self):
        cases = [
            ('fnd::ClassRegistry::shared().classNamed("USBImportViewController");', 'looks a class up by name'),
            ('auto* info = registry.classNamed(name);', 'looks a class up by name'),
            ('if (top->isKindOfClass("MediaViewController")) {}', 'tests a class by name'),
            ('if (top->isMemberOfClass( "StreamViewController")) {}', 'tests a class by name'),
            ('if (screen->respondsToSelector("setFolder:")) {}', 'asks for an action by selector text'),
            ('if (info->instancesRespondToSelector(kSetFolder)) {}', 'asks for an action by selector text'),
            ('media->perform("actionSort:", {sender});', 'sends an action by selector text'),
            ('device.perform(operation, {std::any(orientation)});', 'sends an action by selector text'),
            ('media -> perform (\n    "hideSearchBarKeyboard");', 'sends an action by selector text'),
            ('screen->classInfo().method(selector_)->invoke(*screen, {});', 'sends an action by selector text'),
            ('ui::View::setAnimationDidStopSelector("finishedTransition");', 'has an action sent by selector text'),
            ('ui::View::setAnimationWillStartSelector("started");', 'has an action sent by selector text'),
        ]
        # Anywhere in Classes/, high room or low.
        paths = ('Classes/Frame/iPad/Pane.cpp', 'Classes/Model/Store.h', 'Classes/Browsing/Grid.cpp')
        for index, (statement, what) in enumerate(cases):
            path = paths[index % len(paths)]
            with self.subTest(statement=statement, path=path):
                code, out = run({path: f'#include "Classes/Model/Folder.h"\n\nvoid f() {{\n    {statement}\n}}\n'})
                self.assertEqual(code, 1)
                self.assertIn(f'{path}:4: {what}', out)

    def test_typed_calls_registrations_and_comments_pass(self):
        code, out = run({
            'Classes/Browsing/Screen.cpp':
                'FND_DEFINE_CLASS(Screen, "Screen", ui::ViewController, c) {\n'
                '    c.factory();\n'
                '    c.method("setFolder:", &Screen::setFolder);\n'
                '}\n'
                '// Once found by name: classNamed("USBImportViewController"), then perform("setFolder:").\n'
                'void Screen::load() {\n'
                '    button->addTarget(self, fnd::Selector("actionAdd:"), &Screen::actionAdd, 0);\n'
                '    fnd::RunLoop::main().perform([weak] { reload(weak); });\n'
                '    fnd::RunLoop::main().perform(\n        [weak] { reload(weak); });\n'
                '    if (auto opener = ScreenOpener::shared()) opener->fileSharingImport(folder());\n'
                '}\n',
            # Below Classes/ the platform and the libraries answer selectors for the themes.
            'External/libraries/HXUI/HXTheme/HXAppearance.cpp': 'void f() { proxy->perform(setter, {value}); }\n',
        })
        self.assertEqual((code, out), (0, ''))

    def test_a_folder_in_no_room_fails(self):
        code, out = run({'Classes/Printing/Engine.cpp': '#include "Classes/Model/Folder.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn('Classes/Printing/Engine.cpp: in no room', out)


if __name__ == '__main__':
    unittest.main()
