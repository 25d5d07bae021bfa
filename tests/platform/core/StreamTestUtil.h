// Helpers shared by the form-stream tests: a complete, exact description of a stream object
// (so that two objects compare equal exactly when every name, kind and value is the same) and
// the error message of a call.
#pragma once

#include <charconv>
#include <string>

#include "core/FormStream.h"

// The kind is part of the text, so an identifier and a string with the same characters differ.
// Lists call this function again for their items.
inline std::string Describe(const TStreamValue& Value) {
    using K = TStreamValue::TKind;
    switch (Value.Kind) {
        case K::Integer:
            return "Integer(" + std::to_string(Value.Integer) + ")";
        case K::Float: {
            // Hex digits give the exact binary value, so unequal numbers cannot look alike through
            // rounding. to_chars writes no terminating zero, hence the end taken from Result.ptr.
            char Buffer[64];
            const auto Result =
                std::to_chars(Buffer, Buffer + sizeof Buffer, Value.Float, std::chars_format::hex);
            return "Float(" + std::string(Buffer, Result.ptr) + ")";
        }
        case K::String:
            // The size is in bytes, so ą counts as 2.
            return "String(" + std::to_string(Value.Text.size()) + ":" + Value.Text + ")";
        case K::Identifier:
            return "Ident(" + Value.Text + ")";
        case K::Boolean:
            return Value.Boolean ? "True" : "False";
        case K::Set: {
            std::string Text = "Set[";
            for (const std::string& E : Value.Elements) Text += E + ";";
            return Text + "]";
        }
        case K::Nil:
            return "Nil";
        case K::List: {
            std::string Text = "List(";
            for (const TStreamValue& Item : Value.Items) Text += Describe(Item) + " ";
            return Text + ")";
        }
        case K::Binary: {
            std::string Text = "Binary(";
            // Plain char may be signed; without the cast the byte AB could print as -85 instead of
            // 171.
            for (char C : Value.Text) Text += std::to_string(static_cast<unsigned char>(C)) + ",";
            return Text + ")";
        }
    }
    // Reached only when Kind holds a value outside the cases above.
    return "?";
}

// Properties and then children are written in stored order, so a change of order shows as a
// difference. Each level of children is indented by two more spaces.
inline std::string Describe(const TStreamObject& Object, int Indent = 0) {
    const std::string Pad(static_cast<std::size_t>(Indent), ' ');
    std::string Text = Pad + "object " + Object.Name + ": " + Object.ClassName + " flags " +
                       std::to_string(Object.Flags) + " pos " + std::to_string(Object.ChildPosition) + "\n";
    for (const TStreamProperty& P : Object.Properties)
        Text += Pad + "  " + P.Name + " = " + Describe(P.Value) + "\n";
    for (const TStreamObject& C : Object.Children) Text += Describe(C, Indent + 2);
    return Text + Pad + "end\n";
}

// Catches Exception only; other types pass through and fail the calling test. A call that succeeds
// returns a fixed text, so a comparison with an expected message fails visibly.
template <class F>
std::string ErrorOf(F&& Call) {
    try {
        Call();
    } catch (const Exception& E) {
        return E.Message.str();
    }
    return "(no exception)";
}
