#pragma once

#include <juce_core/juce_core.h>

/** The root dictionary of a property-list file as Python's standard XML reader reads it, converted to a
    value tree the way the format says (a key and the value after it, integers, reals, strings and
    booleans): void when that reader refuses the file. The program's own reader is not involved, so a
    file it writes and only it could read back is caught. The arguments go to the program directly,
    never through a shell. */
inline juce::var readWithStandardXmlReader(const juce::File& file)
{
    static const char* script = R"(
import json, sys, xml.etree.ElementTree as E
def value(e):
    if e.tag == 'dict':
        d, k = {}, None
        for c in e:
            if c.tag == 'key':
                k = (c.text or '').strip()
            elif k:
                d[k] = value(c)
                k = None
        return d
    if e.tag == 'array':
        return [value(c) for c in e]
    if e.tag in ('true', 'false'):
        return e.tag == 'true'
    if e.tag == 'integer':
        return int((e.text or '0').strip())
    if e.tag == 'real':
        return float((e.text or '0').strip())
    if e.tag == 'string':
        return e.text or ''
    return None
root = E.parse(sys.argv[1]).getroot()
sys.stdout.buffer.write(json.dumps(value(root.find('dict')), ensure_ascii=False).encode('utf-8'))
)";
    juce::ChildProcess reader;
    if (!reader.start(juce::StringArray{"python3", "-c", script, file.getFullPathName()},
                      juce::ChildProcess::wantStdOut))
        return {};
    const auto text = reader.readAllProcessOutput();
    if (!reader.waitForProcessToFinish(120000) || reader.getExitCode() != 0)
        return {};
    return juce::JSON::parse(text);
}
