#!/usr/bin/env python3
"""scripts/check-rooms on small trees: an include that runs down passes, one that runs up, or
sideways between rooms of the same level, fails and names the file and line."""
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
            ('Classes/Browsing/Toolbar.cpp', '#include "Classes/Frame/OstrelAppDelegate.h"\n', 'room screens', 'room frame'),
            ('Classes/Model/QNSettings.cpp', '\n  #  include "Classes/Keypads/Shared/Skellow.h"\n', 'room model', 'room keypads'),
            ('Classes/Browsing/Share.cpp', '#include "Classes/Sync/TBSyncMediaViewController.h"\n', 'room screens',
             'room sync'),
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
        ]
        for path, text, room in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                self.assertIn(f'room {room} includes', out)

    def test_a_folder_in_no_room_fails(self):
        code, out = run({'Classes/Printing/Engine.cpp': '#include "Classes/Model/Folder.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn('Classes/Printing/Engine.cpp: in no room', out)


if __name__ == '__main__':
    unittest.main()
