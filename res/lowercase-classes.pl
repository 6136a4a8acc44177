#!/usr/bin/perl
# windres writes the class names of a dialog's controls in upper case; Windows' own resource
# compiler keeps them as written, and both languages of dialog 101 name their sliders' class
# "msctls_trackbar32". This puts the name back as written in the compiled resource file
# (UTF-16, the same length). Usage: lowercase-classes.pl <windres output> <result>
use strict;
use warnings;

my ($in, $out) = @ARGV;
open(my $source, '<:raw', $in) or die "$in: $!";
local $/;
my $bytes = <$source>;
close($source);

my $written = join("\0", split(//, 'msctls_trackbar32')) . "\0";
my $upper = uc($written);
my $count = ($bytes =~ s/\Q$upper\E/$written/g);
die "$in: expected the four slider classes (two a dialog), found $count\n" unless $count == 4;

open(my $result, '>:raw', $out) or die "$out: $!";
print $result $bytes;
close($result);
