// The .NET side of the save-file tests: the same types, full names and module name as the
// game's store, written and read by the platform's own binary serializer.
//   SavePeer write FILE       every value kind into FILE; prints the canonical listing
//   SavePeer write-empty FILE an empty store into FILE; prints the canonical listing
//   SavePeer dump FILE        reads FILE; prints the canonical listing
//   SavePeer bench FILE N     times N deserializations and N serializations of FILE
// Canonical listing: one line per entry, "path<TAB>kind<TAB>value", floats as their bits and
// text as UTF-8 hex, so both sides compare exactly.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: System.Reflection.AssemblyVersion("1.0.0.0")]

namespace Kestrune.DataStorage {
    [Serializable]
    public class AbstractPersistentData<K, V> {
        // private: a protected field would be written twice (plain and inherited name).
        private Dictionary<K, V> data = new Dictionary<K, V>();
        public Dictionary<K, V> Data { get { return data; } }
    }
    [Serializable] public class PersistentData : AbstractPersistentData<string, object> {}
    [Serializable] public struct SVector2 { public float x, y; }
    [Serializable] public struct SVector3 { public float x, y, z; }
}

namespace Kestrune.DataTypes {
    [Serializable] public struct ShortDouble { public double value; }
}

namespace Kestrune.Testing {
    public enum Season { Spring, Summer, Autumn, Winter }
}

class SavePeer {
    static Kestrune.DataTypes.ShortDouble SD(double v) {
        var s = new Kestrune.DataTypes.ShortDouble(); s.value = v; return s;
    }

    static Kestrune.DataStorage.PersistentData EveryKind() {
        var p = new Kestrune.DataStorage.PersistentData();
        var d = p.Data;
        d["b_true"] = true; d["b_false"] = false;
        d["i_zero"] = 0; d["i_min"] = int.MinValue; d["i_max"] = int.MaxValue;
        d["l_max"] = long.MaxValue; d["l_min"] = long.MinValue; d["l_day"] = 20442L;
        d["f_pi"] = 3.14159f; d["f_nan"] = float.NaN; d["f_inf"] = float.PositiveInfinity;
        d["f_ninf"] = float.NegativeInfinity; d["f_neg"] = -1.5e-30f;
        d["d_e"] = Math.E; d["d_nan"] = double.NaN; d["d_inf"] = double.PositiveInfinity;
        d["d_ninf"] = double.NegativeInfinity; d["d_negzero"] = -0.0; d["d_tiny"] = double.Epsilon;
        d["d_max"] = double.MaxValue;
        d["s_empty"] = ""; d["s_cjk"] = "加入!"; d["s_text"] = "current skin"; d["s_null"] = null;
        d["键"] = "值";
        d["e_summer"] = Kestrune.Testing.Season.Summer; d["e_unnamed"] = (Kestrune.Testing.Season)42;
        d["sd_big"] = SD(1.5e300); d["sd_neg"] = SD(-12.34); d["sd_nan"] = SD(double.NaN);
        d["sd_inf"] = SD(double.NegativeInfinity);
        var v2 = new Kestrune.DataStorage.SVector2(); v2.x = 1.5f; v2.y = -2.25f; d["v2"] = v2;
        var v3 = new Kestrune.DataStorage.SVector3(); v3.x = 0f; v3.y = -0f; v3.z = 1e30f; d["v3"] = v3;
        var child = new Kestrune.DataStorage.PersistentData();
        child.Data["x"] = 1; child.Data["same_text"] = d["s_text"];  // one string, two owners
        var nested = new Kestrune.DataStorage.PersistentData();
        nested.Data["deep"] = "加入!"; nested.Data["sd"] = SD(7);
        child.Data["nested"] = nested;
        d["child"] = child;
        d["empty_child"] = new Kestrune.DataStorage.PersistentData();
        return p;
    }

    static string Hex(byte[] b) {
        var sb = new StringBuilder();
        foreach (var x in b) sb.Append(x.ToString("x2"));
        return sb.ToString();
    }
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string Bits(double d) { return BitConverter.DoubleToInt64Bits(d).ToString("x16"); }

    static void List(Kestrune.DataStorage.PersistentData p, string prefix, StringBuilder o) {
        foreach (var kv in p.Data) {
            string path = prefix + Hex(Encoding.UTF8.GetBytes(kv.Key));
            object v = kv.Value;
            string line;
            if (v == null) line = "null\t";
            else if (v is bool) line = "bool\t" + ((bool)v ? "1" : "0");
            else if (v is int) line = "int32\t" + ((int)v).ToString();
            else if (v is long) line = "int64\t" + ((long)v).ToString();
            else if (v is float) line = "float\t" + Bits((float)v);
            else if (v is double) line = "double\t" + Bits((double)v);
            else if (v is string) line = "string\t" + Hex(Encoding.UTF8.GetBytes((string)v));
            else if (v is Enum) line = "enum " + v.GetType().FullName + "\t" + Convert.ToInt32(v).ToString();
            else if (v is Kestrune.DataTypes.ShortDouble) line = "ShortDouble\t" + Bits(((Kestrune.DataTypes.ShortDouble)v).value);
            else if (v is Kestrune.DataStorage.SVector2) {
                var s = (Kestrune.DataStorage.SVector2)v; line = "SVector2\t" + Bits(s.x) + "," + Bits(s.y);
            } else if (v is Kestrune.DataStorage.SVector3) {
                var s = (Kestrune.DataStorage.SVector3)v;
                line = "SVector3\t" + Bits(s.x) + "," + Bits(s.y) + "," + Bits(s.z);
            } else if (v is Kestrune.DataStorage.PersistentData) {
                var c = (Kestrune.DataStorage.PersistentData)v;
                line = "dict\t" + c.Data.Count.ToString();
                List(c, path + "/", o);
            } else line = "unknown " + v.GetType().FullName + "\t";
            o.Append(path).Append('\t').Append(line).Append('\n');
        }
    }

    static void Write(Kestrune.DataStorage.PersistentData p, string file) {
        using (var s = File.Create(file)) new BinaryFormatter().Serialize(s, p);
        var o = new StringBuilder();
        List(p, "", o);
        Console.Out.Write(o.ToString());
    }

    static int Main(string[] args) {
        if (args.Length >= 2 && args[0] == "write") { Write(EveryKind(), args[1]); return 0; }
        if (args.Length >= 2 && args[0] == "write-empty") {
            Write(new Kestrune.DataStorage.PersistentData(), args[1]); return 0;
        }
        if (args.Length >= 2 && args[0] == "dump") {
            object root;
            using (var s = File.OpenRead(args[1])) root = new BinaryFormatter().Deserialize(s);
            var p = root as Kestrune.DataStorage.PersistentData;
            if (p == null) { Console.Error.WriteLine("root is not a PersistentData"); return 1; }
            var o = new StringBuilder();
            List(p, "", o);
            Console.Out.Write(o.ToString());
            return 0;
        }
        if (args.Length >= 3 && args[0] == "bench") {
            byte[] bytes = File.ReadAllBytes(args[1]);
            int n = int.Parse(args[2]);
            var f = new BinaryFormatter();
            object root = f.Deserialize(new MemoryStream(bytes));
            for (int i = 0; i < 3; ++i) f.Serialize(new MemoryStream(), root);  // warm-up
            var sw = Stopwatch.StartNew();
            for (int i = 0; i < n; ++i) f.Deserialize(new MemoryStream(bytes));
            double de = sw.Elapsed.TotalMilliseconds * 1e6 / n;
            var ms = new MemoryStream(bytes.Length * 2);
            sw.Restart();
            for (int i = 0; i < n; ++i) { ms.SetLength(0); f.Serialize(ms, root); }
            double se = sw.Elapsed.TotalMilliseconds * 1e6 / n;
            Console.Out.WriteLine("deserialize_ns " + de.ToString(System.Globalization.CultureInfo.InvariantCulture));
            Console.Out.WriteLine("serialize_ns " + se.ToString(System.Globalization.CultureInfo.InvariantCulture));
            return 0;
        }
        Console.Error.WriteLine("usage: SavePeer write|write-empty|dump FILE | bench FILE N");
        return 2;
    }
}
