#include "app/Notices.h"

#include "app/Theme.h"

namespace Notices
{
namespace
{
const juce::String rule = juce::String::repeatedString("-", 60);

/** Each section names the files it covers, so a reader (and a test) can match it to what is linked. */
struct Section
{
    juce::String heading, files, body;
};

// Licence texts in their published wording where they are short; the long ones by name and the
// place where Debian keeps their full text.
constexpr const char* bsd3 =
    "Redistribution and use in source and binary forms, with or without modification, are permitted\n"
    "provided that the following conditions are met:\n"
    "- Redistributions of source code must retain the above copyright notice, this list of conditions\n"
    "  and the following disclaimer.\n"
    "- Redistributions in binary form must reproduce the above copyright notice, this list of\n"
    "  conditions and the following disclaimer in the documentation and/or other materials provided\n"
    "  with the distribution.\n"
    "- Neither the name of the copyright holder nor the names of its contributors may be used to\n"
    "  endorse or promote products derived from this software without specific prior written\n"
    "  permission.\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR\n"
    "IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND\n"
    "FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR\n"
    "CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL\n"
    "DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,\n"
    "DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER\n"
    "IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF\n"
    "THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.";

constexpr const char* mit =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and\n"
    "associated documentation files (the \"Software\"), to deal in the Software without restriction,\n"
    "including without limitation the rights to use, copy, modify, merge, publish, distribute,\n"
    "sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is\n"
    "furnished to do so, subject to the following conditions:\n"
    "The above copyright notice and this permission notice shall be included in all copies or\n"
    "substantial portions of the Software.\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT\n"
    "NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND\n"
    "NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES\n"
    "OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN\n"
    "CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.";

juce::String section(const juce::String& heading, const juce::String& body)
{
    return rule + "\n" + heading + "\n" + rule + "\n" + body + "\n\n";
}

juce::String section(const Section& s)
{
    return section(s.heading, s.body + "\n\nLinked as: " + s.files);
}

juce::String gnu(const char* licence, const char* file)
{
    return juce::String("Licensed under the ") + licence + ". The full text of the licence is in\n" +
           "/usr/share/common-licenses/" + file + " on Debian systems.";
}

const juce::String xiphBsd =
    juce::String("Copyright (C) the Xiph.Org Foundation and contributors.\n\n") + bsd3;
const juce::String gpl2 =
    gnu("GNU General Public License, version 2 or (at your option) any later version", "GPL-2");
const juce::String lgpl2 =
    gnu("GNU Library General Public License, version 2 or (at your option) any later version", "LGPL-2");
const juce::String lgpl21 =
    gnu("GNU Lesser General Public License, version 2.1 or (at your option) any later version", "LGPL-2.1");

// The framework's components on this system: Debian builds it against these shared libraries.
const Section frameworkLibraries[] = {
    {"FLAC (Xiph.Org Foundation)", "libFLAC", xiphBsd},
    {"Ogg Vorbis (Xiph.Org Foundation)", "libogg, libvorbis, libvorbisfile, libvorbisenc", xiphBsd},
    {"zlib (Jean-loup Gailly and Mark Adler)", "libz",
     "Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler\n\n"
     "This software is provided 'as-is', without any express or implied warranty. In no event will the\n"
     "authors be held liable for any damages arising from the use of this software.\n"
     "Permission is granted to anyone to use this software for any purpose, including commercial\n"
     "applications, and to alter it and redistribute it freely, subject to the following restrictions:\n"
     "1. The origin of this software must not be misrepresented; you must not claim that you wrote the\n"
     "   original software. If you use this software in a product, an acknowledgment in the product\n"
     "   documentation would be appreciated but is not required.\n"
     "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being\n"
     "   the original software.\n"
     "3. This notice may not be removed or altered from any source distribution."},
    {"libpng (The PNG Reference Library Authors)", "libpng16",
     "Copyright (c) 1995-2022 The PNG Reference Library Authors.\n\n"
     "Licensed under the PNG Reference Library License version 2. The software is supplied \"as is\",\n"
     "without warranty of any kind. Permission is granted to use, copy, modify, and distribute it for any\n"
     "purpose, subject to these conditions: the origin must not be misrepresented; altered versions must\n"
     "be plainly marked as such; this notice may not be removed or altered from any source or altered\n"
     "source distribution. The full text is in /usr/share/doc/libpng16-16/copyright on Debian systems."},
    {"JPEG library (Independent JPEG Group)", "libjpeg, libturbojpeg",
     "libjpeg-turbo, under the IJG License, the Modified (3-clause) BSD License and the zlib License.\n"
     "This software is based in part on the work of the Independent JPEG Group.\n"
     "The full texts are in /usr/share/doc/libjpeg62-turbo/copyright and\n"
     "/usr/share/doc/libturbojpeg0/copyright on Debian systems."},
    {"FreeType (The FreeType Project)", "libfreetype",
     "Portions of this software are copyright (C) The FreeType Project (www.freetype.org). All rights\n"
     "reserved. Used under the FreeType License (FTL); the full text is in\n"
     "/usr/share/doc/libfreetype6/copyright on Debian systems."},
    {"libcurl (Daniel Stenberg and contributors)", "libcurl",
     "Copyright (c) 1996 - 2023, Daniel Stenberg, and many contributors.\n\n"
     "Permission to use, copy, modify, and distribute this software for any purpose with or without fee\n"
     "is hereby granted, provided that the above copyright notice and this permission notice appear in\n"
     "all copies.\n"
     "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT\n"
     "NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND\n"
     "NONINFRINGEMENT OF THIRD PARTY RIGHTS. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE\n"
     "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE,\n"
     "ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
     "SOFTWARE."},
    {"ALSA library (the ALSA project)", "libasound", lgpl21},
    {"JACK (the JACK developers)", "libjack (opened when a JACK device is used)", lgpl21},
    {"X11 client libraries (X.Org Foundation)",
     "libX11, libXext, libXrandr, libXinerama, libXcursor, libXrender (opened at start of the window system)",
     mit},
    {"OpenGL dispatch library (NVIDIA Corporation and contributors)", "libGL, libEGL (draw the visualiser)",
     juce::String("libglvnd. Copyright (c) 2013-2017 NVIDIA Corporation and contributors.\n\n") + mit},
};

// The program's own links beside the framework.
const Section programLibraries[] = {
    {"FFmpeg (the FFmpeg developers)", "libavformat, libavcodec, libswresample, libavutil, libswscale",
     (juce::String(
          "Decodes MP3, AAC / MP4 audio and video files. As built by Debian, these libraries are\n") +
      gpl2 + "\nTheir source is available from Debian (source package \"ffmpeg\").")},
    {"OpenSSL (The OpenSSL Project Authors)", "libcrypto, libssl",
     "Checks the signatures of software updates and the digests of downloads.\n"
     "Licensed under the Apache License, Version 2.0. The full text of the licence is in\n"
     "/usr/share/common-licenses/Apache-2.0 on Debian systems."},
    {"LAME (the LAME developers)", "libmp3lame", "Encodes takes as MP3 files.\n" + lgpl2},
    {"PulseAudio client library (the PulseAudio developers)", "libpulse", lgpl21},
    {"PocketSphinx and SphinxBase (Carnegie Mellon University, Alpha Cephei Inc.)",
     "libpocketsphinx, libsphinxbase, libsphinxad",
     "Recognises the words of songs for their lyrics, with Debian's US English model.\n"
     "Licensed under the 2-clause BSD License. The full texts are in\n"
     "/usr/share/doc/libpocketsphinx3/copyright and /usr/share/doc/libsphinxbase3/copyright on Debian "
     "systems."},
    {"D-Bus (freedesktop.org)", "libdbus-1",
     "Licensed under the Academic Free License version 2.1, or (at your option) the GNU General Public\n"
     "License, version 2 or any later version. The full texts are in /usr/share/doc/libdbus-1-3/copyright\n"
     "on Debian systems."},
    {"Speech Dispatcher (Brailcom, o.p.s.)", "libspeechd", lgpl21},
    {"GLib (the GNOME project)", "libglib-2.0, libgobject-2.0, libgio-2.0", lgpl21},
    {"Opus (the Xiph.Org Foundation, Skype Limited, Octasic, Jean-Marc Valin, Timothy B. Terriberry and "
     "others)",
     "libopus", juce::String("Codes the jam room's audio.\n") + bsd3},
    {"Expat (Thai Open Source Software Center Ltd, Clark Cooper and the Expat maintainers)", "libexpat",
     juce::String(
         "Reads the XML that comes from outside the program.\nCopyright (C) 1998-2000 Thai Open Source "
         "Software Center Ltd and Clark Cooper; Copyright (C) 2001-2017 Expat maintainers.\n\n") +
         mit},
    {"libnice (Collabora Ltd., Nokia Corporation)", "libnice",
     "Finds the connection of a remote-help session.\n" + lgpl21},
    {"usrsctp (Randall Stewart, Michael Tuexen and others)", "libusrsctp",
     juce::String("Carries the data channels of a remote-help session.\n") + bsd3},
    {"GNU C Library (Free Software Foundation)", "libc, libm", lgpl21},
    {"GCC runtime libraries (Free Software Foundation)", "libstdc++, libgcc_s",
     "Licensed under the GNU General Public License, version 3 or any later version, with the GCC\n"
     "Runtime Library Exception, version 3.1. The full text of the licence is in\n"
     "/usr/share/common-licenses/GPL-3 on Debian systems."},
};
} // namespace

void appendLibraryTexts(juce::String& text)
{
    for (const auto& s : frameworkLibraries)
        text << section(s);
}

juce::String buildText()
{
    juce::String text;
    text << "THIRD-PARTY SOFTWARE AND TRADEMARKS\n\n"
         << "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other "
            "countries.\n\n";

    text << section(
        "VST 3 SDK (Steinberg Media Technologies GmbH)",
        "The VST 3 SDK is used under the following license:\n"
        "the GNU General Public License, version 3, as the SDK is distributed with the framework by\n"
        "Debian; its \"base\" folder under the Modified (3-clause) BSD License below. The full text\n"
        "of the GPL is in /usr/share/common-licenses/GPL-3 on Debian systems.\n\n"
        "Copyright (c) 2018-2021, Steinberg Media Technologies GmbH. All rights reserved.\n\n" +
            juce::String(bsd3));

    text << section(
        "JUCE (Raw Material Software Limited)",
        "Made with JUCE: https://juce.com\n\n"
        "Licensed under the GNU General Public License, version 3 (its core, events, audio basics\n"
        "and audio devices modules under the ISC License), as distributed by Debian.\n\n"
        "JUCE uses the following open-source components, linked into this application.");
    appendLibraryTexts(text);

    text << section("Other libraries (their authors)",
                    "The application itself also links the following libraries of the operating system.");
    for (const auto& s : programLibraries)
        text << section(s);

    text << section(
        "Operating system codecs",
        "MP3, AAC / MP4 audio and video are decoded by the FFmpeg libraries of the operating system "
        "(listed above).");
    return text.trimEnd() + "\n";
}

void showWindow(juce::Component* centreAround)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine(true, false);
    editor->setReadOnly(true);
    editor->setScrollbarsShown(true);
    editor->setCaretVisible(false);
    editor->setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    editor->setColour(juce::TextEditor::backgroundColourId, Theme::sectionBg);
    editor->setColour(juce::TextEditor::textColourId, Theme::textNormal);
    editor->setColour(juce::TextEditor::outlineColourId, Theme::sectionBorder);
    editor->setText(buildText(), false);
    editor->setTitle("Third-party licenses");
    editor->setSize(720, 480);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Third-Party Licenses";
    options.dialogBackgroundColour = Theme::sectionBg;
    options.content.setOwned(editor.release());
    options.componentToCentreAround = centreAround;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.escapeKeyTriggersCloseButton = true;
    options.launchAsync();
}
} // namespace Notices
