#pragma once

/** An effect editor whose height follows its width, as sections that wrap into more rows when the
    window narrows: the effect window grows to the height the editor asks for at the window's width.
    Thread: message
*/
class WidthFittedEditor
{
public:
    virtual ~WidthFittedEditor() = default;

    /** The height the editor's layout needs at the width. */
    virtual int heightForWidth(int width) const = 0;
};
